10 REM Decoded assignments and loops: names in the text and in the records are rewritten as they run
20 ON ERROR PRINT "error ";ERR;" at ";ERL:END
30 ALPHA=0:ALPHB=0:BETA=0:BETB=0:DIM M(5)
40 FOR I%=1 TO 6
50 ALPHA=ALPHA+I%:BETA=BETA+1:M(I% MOD 6)=I%*2
60 PRINT I%;" ";ALPHA;" ";ALPHB;" ";BETA;" ";BETB;" ";M(1);" ";M(2)
70 IF I%=2 THEN L%=50:B%=ASC"=":GOSUB 900:?(P%-1)=ASC"B"
80 IF I%=3 THEN R%=LOMEM:REPEAT R%=R%+1:UNTIL ?R%=ASC"E" AND ?(R%+1)=ASC"T" AND ?(R%+2)=ASC"A" AND ?(R%+3)=0:?(R%+2)=ASC"B"
85 IF I%=4 THEN L%=50:B%=ASC"(":GOSUB 900:?(P%+1)=ASC"J"
90 NEXT I%
95 FOR A=1 TO 3:FOR B=1 TO 5:NEXT A:PRINT "A ";A;" B ";B
100 FOR JJJ=1 TO 3:K=0:REPEAT K=K+1
110 PRINT "loop ";K
120 C%=C%+1:IF C%=5 THEN R%=LOMEM:REPEAT R%=R%+1:UNTIL ?R%=ASC"J" AND ?(R%+1)=ASC"J" AND ?(R%+2)=0:?(R%+1)=ASC"K"
130 UNTIL K>=3
140 NEXT JJJ
150 PRINT "not reached"
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:P%=F%+2
910 REPEAT P%=P%+1:UNTIL ?P%=B% OR ?P%=13:RETURN
