10 REM With heap_top poked down to LOMEM, a recursive PROC's LocalFrames grow down over the records of its parameters and LOCALs
20 H%=1600:ON ERROR PRINT "error ";ERR;" at ";ERL:IF H%=1600 THEN H%=1630:GOTO 30 ELSE END
30 CLEAR:HIMEM=LOMEM+H%:DIM X(120)
40 alpha=1:beta=2:D%=0:M%=0:L%=5
50 PROCr(1,2):PROCr(1,2)
60 ?&E2=LOMEM MOD 256:?&E3=LOMEM DIV 256
70 L%=1000:PROCr(3,4)
80 PRINT "back ";D%;" ";M%;" ";alpha;" ";beta
90 END
100 DEF PROCr(alpha,beta):LOCAL gamma,delta,eps
110 D%=D%+1:IF D%>M% THEN M%=D%
120 IF D%<L% THEN PROCr(alpha+1,beta*2)
130 D%=D%-1:ENDPROC
