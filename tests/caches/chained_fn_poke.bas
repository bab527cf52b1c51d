10 REM A decoded assignment whose FN rewrites the first byte of the statement after it, once every statement has been decoded
20 DIM S% 4:V%=ASC"C":F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=100:T%=F%+3
30 REPEAT T%=T%+1:UNTIL ?T%=ASC"B"
40 FOR N%=1 TO 8
100 A%=FNp(N%):B%=N%*10:PRINT A%;" ";B%;" ";C%
110 NEXT
120 END
200 DEF FNp(K%):W%=S%-(T%-S%)*(K%=5):?W%=V%:=K%
