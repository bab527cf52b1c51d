10 REM The program rewrites a digit, an operator and brackets inside its expressions, and an FN rewrites the expression it is called from
20 DEF FNq(A):?G%=88-?G%:=A
30 L%=100:GOSUB 900:E%=F%:L%=110:GOSUB 900:G%=F%+11
40 FOR I%=1 TO 8
100 X=(3+4)*2-ABS(-5)
110 Y=FNq(I%)+2*3
120 PRINT X;" ";Y
130 IF I%=2 THEN ?(E%+6)=ASC"5"
140 IF I%=3 THEN ?(E%+7)=ASC"*"
150 IF I%=5 THEN ?(E%+5)=ASC" ":?(E%+9)=ASC" "
160 IF I%=6 THEN ?(E%+16)=ASC"6"
170 NEXT I%
180 END
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
