; Bbs.Ctl -- the control file of a small Tarn board.
;
; The first character that begins a line or a word becomes the comment
; character; here it is the semicolon. Only the first letters of each
; statement word count, and case does not matter.

; The sysop's name, exactly as callers should see it.
Sysop Morgan Tarnwell

; Baud rates: the fastest the modem runs, the slowest a caller may log on
; at, and the slowest at which graphics are offered.
Baud 19200
Minimum 1200
Graphics 2400

; A verbose log records each caller's steps.
Verbose

; The host ends with errorlevel 40 after each caller, so that the batch file
; that started it can run the nightly jobs.
Exit 40
