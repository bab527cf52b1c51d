10 REM Calls of names that are prefixes of each other, then a call poked to a name never defined
20 ON ERROR PRINT "error ";ERR;" at ";ERL:END
30 FOR I%=1 TO 3
40 PROCa:PROCab:PRINT " ";FNn%(I%);" ";FNn%(I%+1)
50 IF I%=2 THEN R%=PAGE:REPEAT R%=R%+1:UNTIL ?R%=ASC"a" AND ?(R%+1)=ASC"b" AND ?(R%+2)=ASC":":?(R%+1)=ASC"z"
60 NEXT I%
100 DEF PROCa:PRINT "a";:ENDPROC
110 DEF PROCab:PRINT "ab";:ENDPROC
120 DEF FNn%(X%)=X%*X%
