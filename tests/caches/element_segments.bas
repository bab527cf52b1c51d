10 REM Elements whose subscripts are chains, alone or joined by an operator (B%(J%)>B%(J%+1), A%(I%,J%)<>0): values, errors in their order, a poked dimension count, a poked operator, deep recursion
20 ON ERROR PRINT "error ";ERR;" at ";ERL:PH%=PH%+1:GOTO 100
30 PH%=1:DIM A%(3,4),B%(6),R(5):FOR I%=0 TO 3:FOR J%=0 TO 4:A%(I%,J%)=I%*10+J%:NEXT:NEXT:FOR I%=0 TO 6:B%(I%)=(I%*37) MOD 11:NEXT:FOR I%=0 TO 5:R(I%)=I%/3:NEXT
100 IF PH%>14 THEN END
110 ON PH% GOTO 200,210,220,230,240,250,260,270,280,290,300,330,340,400
200 FOR J%=0 TO 5:PRINT B%(J%+1);" ";B%(J%)>B%(J%+1);" ";B%(J%)-B%(6-J%);" ";R(J%)+B%(J%+1)/4;" ";B%(B%(J%) MOD 7):NEXT:GOTO 900
210 FOR I%=1 TO 2:FOR J%=1 TO 3:PRINT A%(I%,J%)<>0;" ";A%(I%-1,J%+1)*2+1;" ";A%(I%,J%)+A%(I%+1,J%-1);" ";B%(J%)+A%(I%,B%(J%) MOD 4):NEXT:NEXT:GOTO 900
220 J%=5:PRINT B%(J%)>B%(J%+1):PRINT B%(J%)>B%(J%+2)
230 I%=3:J%=4:PRINT A%(I%,J%)+1:PRINT A%(I%+1,J%)
240 PRINT A%(I%,J%+1)+2
250 K%=0:PRINT B%(1)+B%(J%/K%)
260 X=2.5:PRINT B%(X+1)+B%(X*2);" ";A%(X,X+1);" ";B%(2147483647+1)
270 D%=(!&6C AND &FFFF)+5:PRINT ?D%:?D%=1:PRINT A%(1,2)+1
280 ?D%=3:PRINT A%(1,2)<>A%(2,1)
290 ?D%=2:PRINT A%(1,2)+A%(2,1):GOTO 900
300 L%=310:GOSUB 950:C%=ASC"+":GOSUB 960
310 FOR J%=1 TO 3:Q%=B%(J%)-B%(J%+1):PRINT Q%;" ";B%(J%+1);" ";:IF J%=1 THEN ?P%=ASC"-"
320 NEXT:PRINT:?P%=ASC"+":GOTO 900
330 J%=2147483647:PRINT B%(1)+B%(J%-1-2147483640);:PRINT B%(1)+B%(J%+1)
340 J%=0:PRINT B%(J%+0)-B%(6-J%);:PRINT B%(1)-B%(J%-1)
400 PROCdeep(1)
900 PH%=PH%+1:GOTO 100
950 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:P%=F%+2:RETURN
960 REPEAT P%=P%+1:UNTIL ?P%=C% OR ?P%=13:RETURN
1000 DEF PROCdeep(N):Q=B%(N MOD 5+1)>B%(N MOD 3):W=A%(N MOD 3,N MOD 4+1)*2:PROCdeep(N+1)
