10 REM Numeric arguments and results: lists of one to three numeric formals, each argument's errors, a later argument poking an earlier one's bytes, a call's name poked
20 ON ERROR PRINT "error ";ERR;" at ";ERL;" ";A%;" ";B;" ";C%:GOTO 40
30 I%=0:A%=-1:B=-2:C%=-3
40 I%=I%+1:IF I%>16 THEN END
50 ON (I%-1) MOD 8+1 GOTO 60,70,80,90,100,110,120,130
60 PRINT FNone(I%);" ";FNone(I%/3);" ";FNtwo(I%,2.5);" ";FNthree(1,I%,3):GOTO 40
70 PRINT FNtwo(I%):GOTO 40
80 PRINT FNtwo(1,2,3):GOTO 40
90 PRINT FNone(2^40):GOTO 40
100 PRINT FNone("s"):GOTO 40
110 PRINT FNthree(7,FNpeek(8),FNpeek(9)):GOTO 40
120 PRINT FNvary(I%);FNvary(0);FNone(I%:GOTO 40
130 PRINT FNone(I%):IF I%=8 THEN R%=PAGE:REPEAT R%=R%+1:UNTIL ?R%=&A4 AND ?(R%+1)=ASC"o" AND ?(R%+2)=ASC"n":?(R%+1)=ASC"("
140 GOTO 40
1000 DEF FNone(A%)=A%*2+1
1010 DEF FNtwo(A%,B):=A%+B
1020 DEF FNthree(A%,B,C%)
1030 IF A%<2 THEN =A%+B+C%
1040 =A%*100+B*10+C%
1050 DEF FNpeek(N%):?(HIMEM-38)=N%:=N%
1060 DEF FNvary(K%):IF K% THEN =K%*2 ELSE ="s"
