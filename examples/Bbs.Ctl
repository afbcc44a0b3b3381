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
; Files and paths
;
; The host shows callers many display files and keeps its data in files and
; folders of its own; these statements tell it where they are:
;
;   Uses <kind> <name>     a display file that must exist already
;   File <kind> <name>     a file that need not exist yet
;   Path <kind> <name>     the same as File; reads better for a folder
;
; Names are stored in capitals and end at the first blank, so a comment may
; follow them after a blank (not directly after the name, or it becomes part
; of it). A name has at most 64 characters. Display files are named without
; their extension: the host adds .BBS, and Uses checks that the .BBS file is
; there, so a typing error shows up now and not when a caller logs on. The
; names below are relative to the board's folder, the one the host runs in;
; a drive and folder, such as D:\BOARD\WELCOME, may be given as well.

; Folders end with a backslash: the system files, the nodelist and the
; files the sysop's function keys run.
Path System Data\
Path Netinfo Nodelist\
Path Fpath Fkeys\

; Files the host makes and keeps up to date itself, so File and not Uses:
; the user file (it always gets the extension .BBS, whatever is written
; here), the schedule of events, and the answers that callers give to the
; main-menu questionnaire and to the new-user application.
File Password Data\Users
File Schedule Data\Events
File Answers Data\Answers
File Appanswers Data\Newusers

; What a caller sees from the first connection to the main menu: the logo
; before the name is asked, the welcome after it, the questionnaire of the
; main menu, and the bulletin.
Uses Logo Display\Logo
Uses Welcome Display\Welcome
Uses Questionnaire Display\Question
Uses Bulletin Display\Bulletin
Uses Editorial Display\Editor
Uses Quotes Display\Quotes

; New callers: the two pages a newcomer reads before registering, the
; application form, and the welcome for a caller's first few calls.
Uses Newuser1 Display\Newuser1
Uses Newuser2 Display\Newuser2
Uses Application Display\Applic
Uses Rookie Display\Rookie

; The lists of message and file areas. Show with any word but Areas names
; the file areas after their sub-directories instead of the list's names.
Uses Msgarea Display\Msgarea
Uses Filearea Display\Filearea
Show Subdirectories

; Help pages for novices: the line editor's introduction and its Edit
; command, the message section's Inquire, the file section's Locate and
; Contents.
Uses Edit Help\Edit
Uses Replace Help\Replace
Uses Inquire Help\Inquire
Uses Locate Help\Locate
Uses Contents Help\Contents

; Time and speed: the warning before a caller's time runs out, the page for
; one who has used up the day, and those for a caller too slow to log on or
; to transfer files at this board's limits.
Uses Timewarn Display\Timewarn
Uses Daylimit Display\Daylimit
Uses Tooslow Display\Tooslow
Uses Xferbaud Display\Xferbaud

; Shown when the host leaves for the outside command and when it returns,
; and the last page a caller sees before the line drops.
Uses Outside Display\Outside
Uses Return Display\Return
Uses Byebye Display\Byebye

; The log file. Everything after Log becomes the name, in capitals, so keep
; comments off this line.
Log Data\Tarn.Log

; The external file-transfer programs, one line for each protocol: Kermit,
; WXmodem or Zmodem, then the command that runs it. The command is stored in
; capitals, the whole rest of the line, so no comment may follow it.
Extern Kermit C:\XFER\KERMIT.EXE
Extern Wxmodem C:\XFER\WXMODEM.EXE
Extern Zmodem C:\XFER\DSZ.COM
