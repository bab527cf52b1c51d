10 REM A recursive FN whose formal list is poked while calls of it are active, with an error trapped by ON ERROR LOCAL deep inside
20 ON ERROR PRINT "error ";ERR;" at ";ERL:END
30 A=-1:B=-2:C=-3:D%=0
40 PRINT FNr(6,1)
50 PRINT A;" ";B;" ";C;" ";D%
60 PRINT FNr(6,1);" ";A;" ";B;" ";C;" ";D%
70 END
100 DEF FNr(A,B):LOCAL C:ON ERROR LOCAL PRINT "trapped ";ERR;" at depth ";D%:D%=D%-1:=-C
110 D%=D%+1:C=A*10+B
120 IF D%=3 THEN P%=FNfind(CHR$&A4+"r(A"):?(P%+3)=ASC"C":PRINT "formal A is now C"
130 IF D%=5 THEN P%=FNfind(CHR$&A4+"r(C"):?(P%+3)=ASC"A":PRINT "formal C is A again"
140 IF D%=7 THEN C=C/0
150 IF D%>7 THEN D%=D%-1:=C
160 R=FNr(A-1,B+1)+C:D%=D%-1:=R
300 DEF FNfind(S$):LOCAL R%,J%
310 R%=PAGE-1
320 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ OR R%>TOP
330 =R%
