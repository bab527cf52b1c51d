10 REM A call's name and a definition record's name are poked between calls
20 FOR I%=1 TO 6
30 PROCab:REM call
40 Y=FNxy(I%):PRINT " ";Y
50 IF I%=2 THEN R%=PAGE:REPEAT R%=R%+1:UNTIL ?R%=ASC"a" AND ?(R%+1)=ASC"b" AND ?(R%+2)=ASC":":?(R%+1)=ASC"c"
60 IF I%=4 THEN R%=LOMEM:REPEAT R%=R%+1:UNTIL ?R%=ASC"x" AND ?(R%+1)=ASC"y" AND ?(R%+2)=ASC"(" AND ?(R%+3)=0 OR R%>HIMEM-8:IF R%<HIMEM-8 THEN ?(R%+1)=ASC"q":PRINT "renamed"
70 NEXT I%
80 END
100 DEF PROCab:PRINT "ab";:ENDPROC
110 DEF PROCac:PRINT "ac";:ENDPROC
120 DEF FNxy(A)=A*2
