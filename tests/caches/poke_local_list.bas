10 REM The names after LOCAL and the records they find are poked between calls
20 ON ERROR PRINT "error ";ERR;" at ";ERL:GOTO 50
30 A=1:B=2:C=3:xgamma=4:S$="s":T$="t"
40 I%=0
50 I%=I%+1:IF I%>7 THEN END
60 PROCchange(I%)
70 PROCl:PRINT " A=";A;" C=";C;" ";xgamma;" ";S$;" ";T$;" ";FNl(I%)
80 GOTO 50
100 DEF PROCchange(K%):LOCAL R%
110 IF K%=2 THEN R%=FNfind(CHR$&EA+" A,"):?(R%+2)=ASC"C":PRINT "LOCAL C"
120 IF K%=3 THEN R%=FNrecord("gamma"):?(R%+4)=ASC"z":PRINT "record renamed"
130 IF K%=4 THEN R%=FNfind(CHR$&EA+" C,"):?(R%+3)=ASC" ":PRINT "list cut short"
140 IF K%=5 THEN R%=FNfind(CHR$&EA+" C "):?(R%+3)=ASC",":PRINT "whole again"
150 IF K%=6 THEN R%=FNfind(CHR$&EA+" C,"):?(R%+11)=ASC"T":PRINT "T$ for S$"
160 ENDPROC
200 DEF FNfind(S$):LOCAL R%,J%
210 R%=PAGE-1
220 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ OR R%>TOP
230 =R%
300 DEF FNrecord(S$):LOCAL R%,J%
310 R%=LOMEM-1
320 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ AND ?(R%+J%-1)=0 OR R%>HIMEM-8
330 =R%
1000 DEF PROCl:LOCAL A,xgamma,S$:A=A+5:xgamma=xgamma+1:S$=S$+"l":PRINT "l ";A;" ";C;" ";xgamma;" ";S$;:ENDPROC
1010 DEF FNl(X):LOCAL Y:Y=X*2:=Y+X
