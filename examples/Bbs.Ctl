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

; Network mail (the Matrix) and echomail.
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

; The control lines that network mail carries (kludge lines) are shown only
; to the assistant sysops and the sysop, the SEEN-BY lines at the end of each
; echomail message only to the sysop.
Matrix kludge asstsysop
Echo seenby sysop

; Callers are asked whether to delete a private message once they have read
; it. The other choices are "Kill always" and "Kill never" (the default).
Kill ask
