10 REM Recursion with LOCAL reals, integers and strings, and parameters that are LOCAL too, in PROC and FN
20 S$="top":N=0.5:K%=7:D%=-1
30 PRINT FNdepth(5);" ";S$;" ";N;" ";K%;" ";D%
40 PROCtree(3,"r"):PRINT " ";S$;" ";N;" ";K%;" ";D%
50 PRINT FNcat("ab",3);" ";FNswap(1,2);" ";FNswap(FNswap(3,4),5)
60 PROCnone:PROCnone:PRINT N
70 END
100 DEF FNdepth(D%):LOCAL S$,N,K%
110 S$=STRING$(D%,"x"):N=D%/3:K%=D%*D%
120 IF D%=0 THEN =0
130 =FNdepth(D%-1)+LEN S$+N+K%
200 DEF PROCtree(D%,P$):LOCAL S$,I%,D%
210 D%=LEN P$:S$=P$+STR$D%
220 IF D%>3 THEN PRINT S$;" ";:ENDPROC
230 FOR I%=1 TO 2:PROCtree(0,S$+"."):NEXT
240 ENDPROC
300 DEF FNcat(A$,C%):LOCAL T$:IF C%=0 THEN =A$
310 T$=A$+FNcat(A$+"-",C%-1)
320 =T$+STR$C%
400 DEF FNswap(A,B)=B*10+A
500 DEF PROCnone
510 LOCAL N:N=N+1:PRINT "none ";N;" ";
520 ENDPROC
