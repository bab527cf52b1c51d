10 REM Expressions of one operand or one operator on integers and reals at the edges of 32 bits, and the program rewriting such expressions while they run
20 DIM V%(11):V%(0)=7:V%(1)=-7:V%(2)=0:V%(3)=&80000000:V%(4)=&7FFFFFFF:V%(5)=1:V%(6)=-1:V%(7)=2:V%(8)=-2:V%(9)=65536:V%(10)=46341:V%(11)=3
30 R=2.5:K%=5:L%=-9
40 FOR I%=0 TO 11:FOR J%=0 TO 11
50 A%=V%(I%):B%=V%(J%):A=A%:B=B%
60 S=A%+B%:D=A%-B%:P=A%*B%:Q%=A% DIV B%:M%=A% MOD B%:N%=A% AND B%:O%=A% OR B%:X%=A% EOR B%
70 C%=0:IF A%<B% THEN C%=1
80 IF A%=B% THEN C%=C%+2
90 IF A%>B% THEN C%=C%+4
100 IF A%<=B% THEN C%=C%+8
110 IF A%>=B% THEN C%=C%+16
120 IF A%<>B% THEN C%=C%+32
130 E=A+B:F=A*B:G=A-B%:H=R*B%:T%=A% DIV 3:U%=A% MOD -2:W=A%*-1:Y=A:Z=9
140 IF A<B THEN C%=C%+64
150 PRINT S;" ";D;" ";P;" ";Q%;" ";M%;" ";N%;" ";O%;" ";X%;" ";C%;" ";E;" ";F;" ";G;" ";H;" ";T%;" ";U%;" ";W;" ";Y;" ";Z
160 NEXT:NEXT
200 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 330
210 L%=300:GOSUB 900:P%=F%:L%=310:GOSUB 900:Q%=F%
220 I%=1
230 IF I%=3 THEN ?(P%+7)=ASC"-"
240 IF I%=5 THEN ?(Q%+8)=ASC"L"
250 IF I%=6 THEN ?(P%+8)=ASC"0"
260 IF I%=7 THEN ?(Q%+7)=ASC"/"
270 IF I%=8 THEN ?(Q%+8)=ASC"K"
300 W=I%+3
310 Z=I%*K%
320 PRINT W;" ";Z;" ";I%/(I%-4)
330 I%=I%+1:IF I%<10 THEN 230
400 ON ERROR PRINT "E";ERR;" ";ERL;" ";D%>100:GOTO 500
410 PROCdeep(1)
500 END
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
1000 DEF PROCdeep(N%):D%=N%+1:PROCdeep(D%)
