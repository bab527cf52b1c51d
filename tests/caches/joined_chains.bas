10 REM Two chains joined by an operator (U%<1 OR U%>38, X%(J%)+D%(J%)): values, a bad subscript in the second chain, deep recursion to No room, and the program rewriting such an expression
20 DIM X%(5),D%(5),R(3):FOR I%=0 TO 5:X%(I%)=I%*7-9:D%(I%)=3-I%:NEXT:R(1)=2.5:R(2)=-1E9
30 FOR I%=0 TO 5:FOR J%=0 TO 5
40 U%=X%(I%)+D%(J%):V=X%(J%)*2-R(1)/(D%(I%)+9)+3
50 C%=0:IF U%<1 OR U%>5 THEN C%=1
60 IF X%(I%)>=D%(J%) AND I%<>J% THEN C%=C%+2
70 IF I%*2+1=J%+X%(2) EOR U% THEN C%=C%+4
80 PRINT U%;" ";V;" ";C%;" ";R(1)+X%(I%) MOD 4;" ";I%-3 DIV J%+1
90 NEXT:NEXT
100 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 130
110 K%=9:I%=1
120 Z%=I%+1+X%(K%-I%*2)*3
130 I%=I%+1:IF I%<6 THEN 120
300 ON ERROR OFF
310 L%=400:GOSUB 900:P%=F%
320 FOR I%=1 TO 6
330 IF I%=3 THEN ?(P%+9)=ASC"-"
340 IF I%=5 THEN ?(P%+13)=ASC"2"
400 W=I%*3+X%(1)-D%(I% MOD 3)
410 PRINT W
420 NEXT
450 PROCdeep(1)
500 END
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
1000 DEF PROCdeep(N):D=N+1:Q=X%(1)*N+D%(2)*D:PROCdeep(D)
