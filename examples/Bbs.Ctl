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

; How much the host writes to its log. Verbose records each caller's steps;
; Trace records more still, and turns Verbose on as well. A board short of
; disk space writes a terse log instead, with
;   Terse
Verbose
Trace

; At start-up the host's keyboard mode is on, so that the sysop can use the
; local keyboard at once, and snoop mode shows each caller's session on the
; local screen. The board runs under DoubleDOS, beside the mail programs.
Keyboard
Snoop
DoubleDOS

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

; ---------------------------------------------------------------------------
; Network mail (the Matrix) and echomail
;
; Crash mail is sent straight to this board outside the mail schedule. We
; take it; a board whose one line must stay free for callers refuses it with
;   Matrix refuse crash
;
; When crash mail has come in, the host ends with errorlevel 50, so that the
; batch file that started it can run the mail programs at once and then start
; the host again. Exit values run from 5 to 255; give each kind of mail a value
; of its own, apart from the "Exit" after each caller above, and remember that
; IF ERRORLEVEL is true for its value and every value above it, so the batch
; file tests the highest value first. Write each value as a plain number
; right after the word "exit".
Matrix after crash exit 50

; The host unpacks incoming ARCmail and tosses echomail into the message
; areas itself. A board that leaves this to programs of its own drops these
; two lines and has the host end after ARCmail instead, for instance with
;   Matrix after arcmail exit 60
Matrix extract
Matrix toss

; Message attributes: "assume" gives every network message an attribute, "ask"
; has the host ask the caller about it when a message is entered. The words
; are priv, crash, kill (kill the message once it has been sent), receipt,
; audit, and file attach, file request, file update. Each statement names one
; attribute; give one line for each, the attributes add up.
Matrix assume priv
Matrix assume kill
Matrix ask crash
Matrix ask file attach

; Each level named here is the lowest that sees the lines, and every level
; above it sees them too. The control lines that network messages carry
; (kludge lines) are shown from Asstsysop up, the SEEN-BY lines at the end of
; each echomail message from Sysop up; everyone else reads the messages
; without them.
Matrix kludge asstsysop
Echo seenby sysop

; Callers are asked whether to delete a private message once they have read
; it. The other choices are "Kill always" and "Kill never" (the default).
Kill ask
