#!/usr/bin/env -S kvobasic --headless
10 PRINT "SCRIPT"
20 CHAIN "NEXT.BAS"
