10 REM Array elements in expressions, a poked descriptor, and an error at the end
20 DIM M(5),N%(3),T(2,2):FOR I%=0 TO 5:M(I%)=I%*1.5:NEXT:N%(2)=7
100 FOR I%=0 TO 7:A=M(I% MOD 6)+N%(I% MOD 4)*2:PRINT A;:NEXT:PRINT
110 FOR I%=1 TO 3:PRINT M(I%-1)*M(I%);" ";T(1,I%-1):NEXT
140 R%=(!&84 AND &FFFF)+4:PRINT ?R%;" ";?(R%+1)
150 FOR I%=1 TO 4:PRINT M(3);" ";M(I%+3):IF I%=2 THEN ?(R%+1)=9
160 NEXT
170 FOR I%=1 TO 2:B=M(1)+1:PRINT B:M(1)=M(1)+B:NEXT
180 FOR I%=3 TO 9:PRINT M(I%)+1:NEXT
