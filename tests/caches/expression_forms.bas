10 REM Expressions of every form the decoder knows or evaluates from the text, each run several times
20 DIM M(4),N%(4),Q% 20:X=2.5:Y%=-7:S$="abc"
30 DEF FNsq(A)=A*A
40 DEF FNs(A)=STRING$(A,"z")
50 FOR I%=0 TO 4
60 M(I%)=(I%+X)*-2+ABS(Y%-I%)-SGN(-X)+INT(X*I%/3)+SQR(I%*4)
70 N%(I%)=NOT I% AND &FF OR &100 EOR TRUE+FALSE
80 A=FNsq(I%+1)-FNsq(I%)+(FNsq(2)+1)*2+LEN FNs(I%)+ASC S$-RND(1)*0
90 B=SIN(I%)+COS(I%)*TAN(I%/10)+ATN(X)+LN(I%+1)+LOG(I%+2)+EXP(I%/2)+RAD(90)+DEG(1)+PI
100 C=(I%>2)+(X<=3)-(Y%<>I%)*2+(S$="abc")+(FNs(I%)<"zz")+((((I%))))
110 D=M(I%)*2+N%(I%)-M(4-I%)+-+-I%+ +1+2147483647+I%*65536*32768+-&80000000
115 ?(Q%+I%)=I%*3:!(Q%+8)=I%*65536+7:$(Q%+12)="ab"+STR$I%:E=?(Q%+I%)+!(Q%+8)*2+LEN$(Q%+12)+ASC$(Q%+12)-?(Q%+(I%+1)MOD5)
120 PRINT M(I%);" ";N%(I%);" ";A;" ";B;" ";C;" ";D;" ";E;" ";$(Q%+12)
130 NEXT I%
140 PRINT ?PAGE+!PAGE AND 0;" ";VAL"12"+EVAL("1+2");" ";X?0+1
200 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 220
210 J%=0
220 J%=J%+1:IF J%>7 THEN 300
230 V=FNm(J%)+1/(J%-2)+SQR(3-J%)
240 PRINT V
250 GOTO 220
300 END
1000 DEF FNm(A):IF A>=6 THEN ="s"
1010 =A*3
