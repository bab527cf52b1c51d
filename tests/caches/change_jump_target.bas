10 REM GOTO targets change: a line is renumbered by poking, and a GOTO's own number is rewritten
20 N%=0
30 N%=N%+1:PRINT "pass ";N%
40 IF N%=4 THEN 100
50 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)>=70 OR ?F%=0
60 IF ?(F%+1)=70 THEN ?(F%+1)=65:GOTO 65 ELSE ?(F%+1)=70:GOTO 70
65 PRINT "at 65":GOTO 30
70 PRINT "at 70":GOTO 30
100 GOTO 110
110 PRINT "at 110":C%=C%+1:IF C%=2 THEN END
120 F%=PAGE:REPEAT F%=F%+1:UNTIL ?F%=&8D
130 REM the token after GOTO on line 100 now points at line 140
140 PRINT "at 140":END
