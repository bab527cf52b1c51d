10 REM Recursion through decoded expressions until the stack runs out
50 ON ERROR PRINT "E";ERR;" ";ERL;" ";D%:END
60 PRINT FNd(1)
70 D%=FNr(1)
80 END
100 DEF FNr(A)=1+FNr(A+1)*2-(A+1)
110 DEF FNd(A):IF A>300 THEN =A
120 =((FNd(A+1)))+0
