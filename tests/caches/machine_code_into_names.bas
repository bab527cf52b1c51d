10 REM Machine code stores words over variable records under cached references, each word with one byte that the caches watch (a name) and one they do not (a link, a value)
20 DIM C% 20
30 ALPHA=1:ALPHB=2:GAMMA%=3
40 FOR I%=1 TO 4
50 ALPHA=ALPHA+I%:GAMMA%=GAMMA%+1:PRINT ALPHA;" ";ALPHB;" ";GAMMA%
60 IF I%=2 THEN R%=FNrecord("AMMA%"):PROCword(R%-1,?(R%-1)+256*ASC"O")
70 IF I%=3 THEN R%=FNrecord("LPHB"):PROCword(R%+4,ASC"X"+256*?(R%+5))
75 IF I%=3 THEN PRINT GOMMA%
80 NEXT I%
100 END
1000 DEF PROCword(A%,V%):?C%=&C7:C%?1=6:C%!2=A%+V%*65536:C%?6=&CB:CALL C%:ENDPROC
1010 REM The first record name from LOMEM on that is N$ and a 0
1020 DEF FNrecord(N$):LOCAL R%,I%:R%=LOMEM-1
1030 REPEAT R%=R%+1:I%=0:REPEAT I%=I%+1:UNTIL I%>LEN N$ OR R%?(I%-1)<>ASC MID$(N$,I%,1)
1040 UNTIL I%>LEN N$ AND R%?(I%-1)=0 OR R%>HIMEM-8:=R%
