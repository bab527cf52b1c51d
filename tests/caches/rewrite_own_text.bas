10 REM The program rewrites a constant, a name, an operator and a line number in its own text
20 X=5:Y=7:T%=0
30 FOR I%=1 TO 6
40 A=1   +X:PRINT A
50 L%=40:GOSUB 500:P%=F%+3:REPEAT P%=P%+1:UNTIL ?P%=ASC"+" OR ?P%=ASC"*"
60 IF I%=2 THEN ?(P%+1)=ASC"Y"
70 IF I%=3 THEN ?(P%-4)=ASC"9"
75 IF I%=4 THEN ?P%=ASC"*"
80 NEXT I%
90 GOSUB 200
100 L%=300:GOSUB 500
110 T%=T%+1:IF T%<3 THEN ?(F%+1)=200:GOSUB 200
120 PRINT "done ";T%
130 END
200 PRINT "sub 200":RETURN
300 PRINT "sub 300":RETURN
500 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
