10 REM A variable record's name is changed under cached references
20 ALPHA=1:ALPHB=2
30 FOR I%=1 TO 4
40 ALPHA=I%*10:PRINT ALPHA;" ";ALPHB
50 R%=LOMEM:REPEAT R%=R%+1:UNTIL ?R%=ASC"L" AND ?(R%+3)=ASC"A" AND ?(R%+4)=0 OR R%>HIMEM-8
60 IF R%<HIMEM-8 THEN ?(R%+3)=ASC"B"
70 NEXT I%
80 PRINT ALPHB
