#!/usr/bin/env -S kvobasic --headless
20 PRINT "TWO"

10 PRINT "ONE":GOTO 20
