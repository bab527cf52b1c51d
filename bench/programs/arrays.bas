100 REM A two-dimensional integer array with neighbour sums, and a real array of running sums
110 N%=1800
120 DIM G%(40,30),R(400)
130 C%=0
140 FOR P%=1 TO N%
150 FOR I%=0 TO 40: FOR J%=0 TO 30: G%(I%,J%)=(I%*J%+P%) MOD 97: NEXT J%: NEXT I%
160 FOR I%=1 TO 39: FOR J%=1 TO 29
170 C%=C%+G%(I%-1,J%)+G%(I%+1,J%)-G%(I%,J%-1)+G%(I%,J%+1)*2
180 NEXT J%: NEXT I%
190 R(0)=P%
200 FOR I%=1 TO 400: R(I%)=R(I%-1)+I%/4: NEXT I%
210 S=0: FOR I%=400 TO 1 STEP -1: S=S+R(I%)-R(I%-1)*0.5: NEXT I%
220 C%=(C%+INT(S)) MOD 1000003
230 NEXT P%
240 PRINT "ARRAYS ";C%
250 END
