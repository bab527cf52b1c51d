100 REM Many small plots in MODE 8 (640 x 200, 16 colours): points, short lines, relative lines and colour changes
110 N%=100000
120 MODE 8
130 C%=0: S%=7
140 FOR I%=1 TO N%
150 S%=(S%*75+74) MOD 65537: X%=S% MOD 636: Y%=(S% DIV 7) MOD 396
160 GCOL 0,I% AND 15
170 PLOT 69,X%,Y%: PLOT 69,X%+2,Y%: PLOT 69,X%,Y%+2
180 MOVE X%,Y%: DRAW X%+4,Y%+4
190 PLOT 1,0,-4: PLOT 1,-4,0
200 C%=(C%+X%+Y%*3) MOD 1000003
210 NEXT I%
220 PRINT "PLOTS ";C%
230 END
