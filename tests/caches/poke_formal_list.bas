10 REM A definition's formal names, their variables' records and a PROC name are poked between calls
20 ON ERROR PRINT "error ";ERR;" at ";ERL:GOTO 50
30 A=1:B=2:C=3:xalpha=4:xbeta=5
40 I%=0
50 I%=I%+1:IF I%>8 THEN END
60 PROCchange(I%)
70 PROCp(I%,I%*10):PRINT " ";FNf(I%,3);" A=";A;" B=";B;" C=";C;" ";xalpha;" ";xbeta
80 GOTO 50
100 DEF PROCchange(K%):LOCAL R%
110 IF K%=2 THEN R%=FNfind(CHR$&F2+"p(A"):?(R%+3)=ASC"C":PRINT "A is now C"
120 IF K%=3 THEN R%=FNrecord("lpha"):?(R%+3)=ASC"z":PRINT "record renamed"
130 IF K%=4 THEN R%=FNfind(CHR$&A4+"f(xalpha"):?(R%+14)=ASC"$":PRINT "string formal"
140 IF K%=5 THEN R%=FNfind(CHR$&A4+"f(xalpha"):?(R%+14)=ASC"a":PRINT "numeric again"
150 IF K%=6 THEN R%=FNfind(CHR$&F2+"p(C"):?(R%+1)=ASC"q":PRINT "DEF line renamed"
160 IF K%=7 THEN R%=FNfind(CHR$&A4+"f(xalpha"):?(R%+9)=ASC" ":?(R%+10)=ASC",":PRINT "space before comma"
170 ENDPROC
200 DEF FNfind(S$):LOCAL R%,J%
210 R%=PAGE-1
220 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ OR R%>TOP
230 =R%
300 DEF FNrecord(S$):LOCAL R%,J%
310 R%=LOMEM-1
320 REPEAT R%=R%+1:J%=0:REPEAT J%=J%+1:UNTIL J%>LEN S$ OR ?(R%+J%-1)<>ASC MID$(S$,J%,1):UNTIL J%>LEN S$ AND ?(R%+J%-1)=0 OR R%>HIMEM-8
330 =R%
1000 DEF PROCp(A,B):PRINT "p ";A;" ";B;" ";C;:ENDPROC
1010 DEF FNf(xalpha,xbeta)=xalpha*100+xbeta
