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
;   Define <level> File Limit <amount>     download limit
;   Define <level> Logon Baud <rate>       slowest rate at which to log on
;   Define <level> File Baud <rate>        slowest rate for file transfers
;
; The compiler warns about a time limit above 100 minutes, but keeps it.

; Normal callers get an hour a day in calls of at most 45 minutes and a
; download limit of 200; below 1200 baud they may read and write messages
; but not transfer files.
Define Normal Time 45
Define Normal Cume 60
Define Normal File Limit 200
Define Normal File Baud 1200

; Privileged callers, the regulars the sysop has raised by hand, get more
; time and a larger download limit.
Define Privilege Time 60
Define Privilege Cume 90
Define Privilege File Limit 400

; Twits may look around briefly, and only at 1200 baud or faster.
Define Twit Time 10
Define Twit Cume 15
Define Twit Logon Baud 1200

; New callers fill in the questionnaire, and start at Disgrace until the
; sysop has read their answers and raised them to Normal. "Logon Level"
; takes Twit, Disgrace, Normal, Privilege or Extra; "Logon Pre-register"
; instead starts newcomers at the pre-register level.
Logon Questionnaire
Logon Level Disgrace

; ---------------------------------------------------------------------------
; The modem, outside commands and dates
;
; Modem Init sends the rest of its line to the modem, exactly as written, each
; time the host sets it up: do not put a comment after it, it would be sent
; too. Modem Com1 or Com2 picks the serial port. When the host must keep
; callers out, it makes the line look busy by taking the phone off the hook
; (Modem Offhook, the default) or through the DTR line (Modem DTR).
Modem Init ATS0=0 V0 E0 M0 X1
Modem Com1
Modem DTR

; Outside and Zero say how the host runs the outside command and the
; sysop's zero command, and give the command:
;
;   Exit   the host ends, and the batch file that started it takes over
;   Chain  the host starts the program (the setup chart calls this "Exec")
;   Run    the host starts the program (the setup chart calls this "Chain")
;   DOS    the host starts it through DOS
;
; The rest of the line is the command, kept exactly as written, blanks and
; all; here too a comment on the same line would become part of it.
Outside Run C:\DOORS\TREK.EXE /C1 /N
Zero DOS C:\BOARD\NIGHTLY.BAT

; How file listings show dates. The style is written exactly as one of
; yymmdd, mm/dd/yy, mm-dd-yy, dd mmm yy, dd mmm yyyy, or none to leave the
; dates out; lower case and single blanks only.
Date dd mmm yyyy
