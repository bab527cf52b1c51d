100 REM Text printing to the screen: numbers and strings, with TAB and comma fields
110 N%=180000
120 C%=0
130 FOR I%=1 TO N%
140 PRINT I%;" ";I%*3;" LINE ";STR$(I% MOD 7);" ";I%/8
150 PRINT "AB";TAB(10);I% MOD 1000,-I%
160 C%=(C%+I%*3) MOD 1000003
170 NEXT I%
180 PRINT "PRINTING ";C%
190 END
