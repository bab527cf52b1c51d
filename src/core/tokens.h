// Keyword token values (part of the program file format).
#pragma once

#include <cstdint>

namespace kvo::tok {
// Operators and secondary keywords.
constexpr uint8_t kAnd = 0x80, kDiv = 0x81, kEor = 0x82, kMod = 0x83, kOr = 0x84, kError = 0x85,
                  kLine = 0x86, kOff = 0x87, kStep = 0x88, kSpc = 0x89, kTab = 0x8A, kElse = 0x8B,
                  kThen = 0x8C;
// Marks an encoded line number: tokenise writes this byte, then the bytes from
// line_number_token_bytes. It does so only while a number is expected and parse_line_number
// returns nonzero, so the 0 in GOTO 0 stays a plain digit. The expectation survives commas and is
// set again after each number, so both targets in GOTO 100,200 are encoded.
constexpr uint8_t kLineNumber = 0x8D;
// Functions and operands (&8D to &C5).
constexpr uint8_t kOpenin = 0x8E, kPtr = 0x8F, kPage = 0x90, kTime = 0x91, kLomem = 0x92, kHimem = 0x93,
                  kAbs = 0x94, kAcs = 0x95, kAdval = 0x96, kAsc = 0x97, kAsn = 0x98, kAtn = 0x99,
                  kBget = 0x9A, kCos = 0x9B, kCount = 0x9C, kDeg = 0x9D, kErl = 0x9E, kErr = 0x9F,
                  kEval = 0xA0, kExp = 0xA1, kExt = 0xA2, kFalse = 0xA3, kFn = 0xA4, kGet = 0xA5,
                  kInkey = 0xA6, kInstr = 0xA7, kInt = 0xA8, kLen = 0xA9, kLn = 0xAA, kLog = 0xAB,
                  kNot = 0xAC, kOpenup = 0xAD, kOpenout = 0xAE, kPi = 0xAF, kPoint = 0xB0, kPos = 0xB1,
                  kRad = 0xB2, kRnd = 0xB3, kSgn = 0xB4, kSin = 0xB5, kSqr = 0xB6, kTan = 0xB7,
                  kTo = 0xB8, kTrue = 0xB9, kUsr = 0xBA, kVal = 0xBB, kVpos = 0xBC, kChrS = 0xBD,
                  kGetS = 0xBE, kInkeyS = 0xBF, kLeftS = 0xC0, kMidS = 0xC1, kRightS = 0xC2,
                  kStrS = 0xC3, kStringS = 0xC4, kEof = 0xC5;
// Statements (&C6 to &FF).
constexpr uint8_t kAuto = 0xC6, kDelete = 0xC7, kLoad = 0xC8, kList = 0xC9, kNew = 0xCA, kOld = 0xCB,
                  kRenumber = 0xCC, kSave = 0xCD, kPut = 0xCE, kPtrStmt = 0xCF, kPageStmt = 0xD0,
                  kTimeStmt = 0xD1, kLomemStmt = 0xD2, kHimemStmt = 0xD3, kSound = 0xD4, kBput = 0xD5,
                  kCall = 0xD6, kChain = 0xD7, kClear = 0xD8, kClose = 0xD9, kClg = 0xDA, kCls = 0xDB,
                  kData = 0xDC, kDef = 0xDD, kDim = 0xDE, kDraw = 0xDF, kEnd = 0xE0, kEndproc = 0xE1,
                  kEnvelope = 0xE2, kFor = 0xE3, kGosub = 0xE4, kGoto = 0xE5, kGcol = 0xE6, kIf = 0xE7,
                  kInput = 0xE8, kLet = 0xE9, kLocal = 0xEA, kMode = 0xEB, kMove = 0xEC, kNext = 0xED,
                  kOn = 0xEE, kVdu = 0xEF, kPlot = 0xF0, kPrint = 0xF1, kProc = 0xF2, kRead = 0xF3,
                  kRem = 0xF4, kRepeat = 0xF5, kReport = 0xF6, kRestore = 0xF7, kReturn = 0xF8,
                  kRun = 0xF9, kStop = 0xFA, kColour = 0xFB, kTrace = 0xFC, kUntil = 0xFD,
                  kWidth = 0xFE, kOscli = 0xFF;
// Equal to kAuto, the lowest statement token. PTR, PAGE, TIME, LOMEM and HIMEM have two values
// each, one in the function range and one here, always &40 apart: PTR is &8F and &CF, HIMEM &93
// and &D3. tokenise tests for the range kPtr to kHimem and adds the offset, so both runs must stay
// contiguous and in the same order.
constexpr uint8_t kFirstStatement = 0xC6;
// A function token that begins a statement becomes its statement form.
constexpr uint8_t kStatementFormOffset = 0x40;
}  // namespace kvo::tok
