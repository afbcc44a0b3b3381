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

; ---------------------------------------------------------------------------
; Access classes and new callers
;
; Each caller belongs to the class of his privilege level: Twit, Disgrace,
; Normal, Privilege, Extra, Asstsysop or Sysop (Hidden has no class of its
; own, and pre-registered callers have none either, so neither can be
; defined). A class starts with limits of its own; a Define statement
; changes one of them:
;
;   Define <level> Time <minutes>          longest single call
;   Define <level> Cume <minutes>          total time per day
;   Define <level> File Limit <kilobytes>  downloads per day
;   Define <level> Logon Baud <rate>       slowest rate at which to log on
;   Define <level> File Baud <rate>        slowest rate for file transfers
;
; The compiler warns about a time limit above 100 minutes, but keeps it.

; Normal callers get an hour a day in calls of at most 45 minutes, and may
; download 200K; at 300 baud they may read and write but not transfer files.
Define Normal Time 45
Define Normal Cume 60
Define Normal File Limit 200
Define Normal File Baud 1200

; Privileged callers (the ones who have sent in their registration) get
; more time and a larger download limit.
Define Privilege Time 60
Define Privilege Cume 90
Define Privilege File Limit 400

; Twits may look around briefly, and only at 1200 baud or faster.
Define Twit Time 10
Define Twit Cume 15
Define Twit Logon Baud 1200

; New callers fill in the questionnaire, and start at Disgrace until the
; sysop has read their answers and raised them to Normal. Give
; "Logon Pre-register" instead to let in only callers the sysop has entered
; himself, or "Logon Level Normal" to let newcomers straight in.
Logon Questionnaire
Logon Level Disgrace
