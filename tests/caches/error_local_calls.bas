10 REM Errors inside PROC and FN bodies, trapped by ON ERROR LOCAL with parameters and LOCALs to restore
20 X=1:Y$="y":ON ERROR PRINT "outer ";ERR;" at ";ERL:END
30 FOR I%=1 TO 4:PRINT FNsafe(I%);" ";X;" ";Y$:NEXT
40 PROCtry(0):PROCtry(2):PRINT X;" ";Y$
50 PROCtry2("s"):PRINT X;" ";Y$
60 PROCp(1,2,3)
70 END
100 DEF FNsafe(X):LOCAL Y$:ON ERROR LOCAL =-ERR
110 Y$="in":=10/(X-2)+FNinner(X)
120 DEF FNinner(X):LOCAL Y$:Y$="deep":IF X=3 THEN X=SQR(-X)
130 =X
200 DEF PROCtry(N):LOCAL X:ON ERROR LOCAL PRINT "trapped ";ERR;" at ";ERL;" X=";X:ENDPROC
210 X=N*2:PRINT "x=";X;" ";1/N:ENDPROC
300 DEF PROCtry2(X$):LOCAL Y$:Y$=X$+X$:ON ERROR LOCAL PRINT "trapped ";ERR;" ";Y$:ENDPROC
310 PROCtry(X$)
320 ENDPROC
400 DEF PROCp(A,B):ENDPROC
