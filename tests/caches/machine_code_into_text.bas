10 REM Machine code rewrites a constant and two line numbers in the program's own text
20 DIM C% 20
30 FOR I%=1 TO 4
40 A=1+5:PRINT A
50 IF I%=2 THEN PROCbyte(FNfind(40,ASC"5"),ASC"8")
60 IF I%=3 THEN PROCword(FNline(200)+1,190):PROCword(FNline(250)+1,200)
70 GOSUB 200
80 NEXT
90 END
200 PRINT "sub 200":RETURN
250 PRINT "sub 250":RETURN
1000 DEF PROCbyte(A%,V%):?C%=&C6:C%?1=6:C%?2=A% AND 255:C%?3=A% DIV 256:C%?4=V%:C%?5=&CB:CALL C%:ENDPROC
1010 DEF PROCword(A%,V%):?C%=&C7:C%?1=6:C%!2=A%+V%*65536:C%?6=&CB:CALL C%:ENDPROC
1020 DEF FNline(L%):LOCAL F%:F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L%:=F%
1030 DEF FNfind(L%,B%):LOCAL P%:P%=FNline(L%)+2:REPEAT P%=P%+1:UNTIL ?P%=B%:=P%
