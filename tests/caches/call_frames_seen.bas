10 REM A call's frame seen from its own arguments and body, calls without arguments, and a definition's position poked between calls
20 FOR I%=1 TO 3
30 PROCa(FNframe(&C0E4)):PROCbravo:PRINT " ";FNc;" ";FNd(FNframe(&C0E5),I%)
40 IF I%=2 THEN R%=FNrecord("bravo"):P%=FNfind(CHR$&F2+"charlie")+8:?(R%+6)=P% MOD 256:?(R%+7)=P% DIV 256:PRINT "bravo runs charlie"
50 NEXT
60 PRINT FNframe(&C0E4);" ";FNframe(&C0E5)
70 END
100 DEF PROCa(W%):PRINT "a ";W%;" ";FNframe(&C0E4)>0;:ENDPROC
110 DEF PROCbravo:PRINT " bravo";:ENDPROC
120 DEF PROCcharlie:PRINT " charlie";:ENDPROC
130 DEF FNc=FNframe(&C0E5)>0
140 DEF FNd(W%,J%)=W%*10+J%
200 REM The return position of the highest frame with this tag under HIMEM, -1 for none
210 DEF FNframe(T%):LOCAL A%:A%=HIMEM-2
220 REPEAT A%=A%-1:UNTIL (!A% AND &FFFF)=T% OR A%<HIMEM-200
230 IF A%<HIMEM-200 THEN =-1 ELSE =!(A%+2) AND &FFFF
300 DEF FNfind(S$):LOCAL R%,J%
310 R%=PAGE-1
320 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ OR R%>TOP
330 =R%
400 DEF FNrecord(S$):LOCAL R%,J%
410 R%=LOMEM-1
420 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ AND ?(R%+J%-1)=0 OR R%>HIMEM-8
430 =R%
