10 REM The program rewrites its own line with string stores that run over many bytes of it
20 X=3:L%=100:GOSUB 500:P%=F%+3
30 FOR I%=1 TO 5
40 GOSUB 100:PRINT A
50 IF I%=1 THEN $P%="A=2222*X"+STRING$(30,"+X")
60 IF I%=2 THEN $(P%+40)=STRING$(14,"-X")
70 IF I%=3 THEN $(P%+1)="=4"+STRING$(37,"4")+STRING$(14,"+X")
80 NEXT I%
90 END
100 A=1111+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X
110 RETURN
500 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
