;;; tarnctl.el --- Tarn control files, checked as you type by TarnCtl --lsp  -*- lexical-binding: t -*-

;; A major mode for Tarn control files (*.Ctl in any case) and the entry that lets eglot start
;; TarnCtl --lsp for them: M-x eglot in a control file, or (add-hook 'tarnctl-mode-hook
;; #'eglot-ensure).  The check's findings come through flymake, hover through eldoc, completion
;; through completion-at-point, symbols through imenu, and the quick fixes through
;; M-x eglot-code-actions.  M-; and comment-region write the file's own comment character.

;;; Code:

(require 'cl-lib)

(defgroup tarnctl nil
  "Tarn control files."
  :group 'languages)

(defcustom tarnctl-lsp-command '("TarnCtl" "--lsp")
  "The command that starts the language server of control files."
  :type '(repeat string))

;;;###autoload
;; The comment character is not fixed: the compiler takes the first punctuation character that
;; begins a line or a word that a statement reads.  The tables below are those of the statements'
;; words, as contrib/vim/syntax/tarnctl.vim holds them, reduced to what finding that character
;; needs.  A node is (NAME ROWS OTHER EMPTY RAW): each row is (LETTERS COUNT NEXT), a word
;; matching when its first COUNT characters are those of LETTERS (the end of the word counting as
;; one); OTHER is where any other word leads, EMPTY where the end of the piece leads, and RAW marks
;; a table compared with the text as written.  NEXT names another node, or `end', `number',
;; `text' or `name', after which the compiler reads no word.

(defconst tarnctl--levels
  '(("twit" 4) ("disgra" 6) ("normal" 6) ("privel" 6) ("extra" 5) ("asstsy" 6) ("sysop" 5)
    ("hidde" 5) ("privat" 6) ("privil" 6)))

(defconst tarnctl--attributes '(("kill" 4) ("audit" 6) ("receipt" 6)))

(defun tarnctl--then (rows next)
  "The ROWS, each leading to NEXT."
  (mapcar (lambda (row) (list (car row) (cadr row) next)) rows))

(defconst tarnctl--nodes
  `((statement
     (("modem" 5 modem) ("logon" 5 logon) ("verbo" 5 end) ("trace" 5 end) ("terse" 5 end)
      ("graph" 5 number) ("baud" 4 number) ("minim" 5 number) ("keybo" 5 end) ("snoop" 5 end)
      ("uses" 4 file_kind) ("file" 4 file_kind) ("path" 4 file_kind) ("show" 4 show)
      ("defin" 5 define_level) ("log" 3 text) ("doubl" 5 end) ("exit" 4 number)
      ("outsi" 5 method) ("zero" 4 method) ("sysop" 5 text) ("date" 4 date_style)
      ("matrix" 6 matrix) ("echo" 4 echo) ("kill" 4 kill) ("extern" 6 protocol)))
    (modem (("init" 4 text) ("com1" 4 end) ("com2" 4 end) ("dtr" 3 end) ("offhook" 7 end)))
    (method ,(tarnctl--then '(("exit" 4) ("chain" 5) ("dos" 3) ("run" 3)) 'text))
    (date_style ,(tarnctl--then '(("yymmdd" 6) ("mm/dd/yy" 8) ("mm-dd-yy" 8)
                                  ("dd mmm yyyy" 11) ("dd mmm yy" 9) ("none" 4))
                                'end)
                nil nil t)
    (logon (("quest" 5 end) ("pre" 3 end) ("level" 5 logon_level)))
    (logon_level ,(tarnctl--then tarnctl--levels 'end))
    (file_kind ,(tarnctl--then
                 '(("welcome" 7) ("bulletin" 8) ("editoria" 8) ("edtorial" 8) ("question" 8)
                   ("answer" 6) ("newuser1" 8) ("newuser2" 8) ("applic" 6) ("appansw" 7)
                   ("sched" 5) ("password" 8) ("rookie" 6) ("logo" 4) ("system" 6)
                   ("netinfo" 7) ("fpath" 5) ("edit" 4) ("replac" 6) ("inquir" 6) ("locate" 6)
                   ("conten" 6) ("daylim" 6) ("outsid" 6) ("return" 6) ("timewa" 6) ("quote" 5)
                   ("tooslow" 7) ("xferbaud" 8) ("msgarea" 8) ("filearea" 8) ("byebye" 6))
                 'name))
    (protocol ,(tarnctl--then '(("kermit" 6) ("wxmode" 6) ("zmodem" 6)) 'text))
    (show (("area" 4 end)) end end)
    ;; Hidden and the pre-registered level have no access class: the statement ends in an error.
    (define_level ,(mapcar (lambda (row)
                             (list (car row) (cadr row)
                                   (if (member (car row) '("hidde" "privat")) 'end 'define_item)))
                           tarnctl--levels))
    (define_item (("time" 4 number) ("cume" 4 number) ("logon" 5 logon_rate)
                  ("file" 4 define_file)))
    ;; After "logon" one word is passed over, whatever it is, and then the rate is read.
    (logon_rate () number)
    (define_file ,(tarnctl--then '(("baud" 4) ("limit" 5)) 'number))
    (matrix (("refuse" 6 refuse) ("after" 5 mail_kind) ("ask" 3 attribute)
             ("assume" 6 attribute) ("extract" 7 end) ("toss" 4 end)
             ("kludge" 6 kludge_level)))
    (refuse (("crash" 5 end)))
    (mail_kind ,(tarnctl--then '(("crash" 5) ("arcmail" 7)) 'exit_word))
    (exit_word (("exit" 4 exit_value)))
    (exit_value () end)
    (attribute ,(append (tarnctl--then '(("priv" 4) ("crash" 5)) 'end)
                        '(("file" 6 file_attribute))
                        (tarnctl--then tarnctl--attributes 'end)))
    (file_attribute ,(tarnctl--then (append '(("attach" 6) ("request" 7) ("update" 6))
                                            tarnctl--attributes)
                                    'end))
    (kludge_level ,(tarnctl--then tarnctl--levels 'end))
    (echo (("seenby" 6 echo_level)))
    (echo_level ,(tarnctl--then tarnctl--levels 'end))
    (kill ,(tarnctl--then '(("alway" 5) ("ask" 3) ("never" 5)) 'end)))
  "The tables of the words that the compiler reads, by node.")

(defun tarnctl--class (byte)
  "The class of BYTE as the compiler reads it.
A byte from 128 up has the class of the byte 128 below it."
  (let ((c (% byte 128)))
    (cond ((or (= c 32) (<= 9 c 13)) 'white)
          ((or (< c 32) (= c 127)) 'control)
          ((or (<= ?0 c ?9) (<= ?A c ?Z) (<= ?a c ?z)) 'alnum)
          (t 'punct))))

(defun tarnctl--word-byte-p (byte)
  (or (= byte ?_) (eq (tarnctl--class byte) 'alnum)))

(defun tarnctl--matches (word letters count)
  "Whether WORD matches the first COUNT characters of LETTERS for the compiler."
  (catch 'done
    (dotimes (i count)
      (let ((w (and (< i (length word)) (aref word i)))
            (l (and (< i (length letters)) (aref letters i))))
        (cond ((not (eql w l)) (throw 'done nil))
              ((null w) (throw 'done t)))))
    t))

(defun tarnctl--step (node word)
  "Where the compiler goes after WORD at NODE; nil when it refuses the word."
  (let ((table (cdr (assq node tarnctl--nodes))))
    (or (cl-some (lambda (row) (and (tarnctl--matches word (car row) (cadr row)) (nth 2 row)))
                 (car table))
        (if (string= word "") (nth 2 table) (nth 1 table)))))

(defun tarnctl--piece-comment (piece)
  "The index of the comment character in PIECE, or nil.
PIECE is a vector of (BYTE . POSITION).
The statement is followed word by word as far as the compiler reads words."
  (let ((pos 0) (node 'statement) (found nil) (going t))
    (while going
      (while (and (< pos (length piece)) (eq (tarnctl--class (car (aref piece pos))) 'white))
        (setq pos (1+ pos)))
      (let* ((byte (and (< pos (length piece)) (car (aref piece pos))))
             (word (cond ((null byte) "")
                         ((eq (tarnctl--class byte) 'punct) (setq found pos going nil) nil)
                         ((not (tarnctl--word-byte-p byte)) (setq going nil) nil)
                         (t (let ((letters nil))
                              (while (and (< pos (length piece))
                                          (tarnctl--word-byte-p (car (aref piece pos))))
                                (let ((b (car (aref piece pos))))
                                  ;; A byte from 128 up matches no letter of a table.
                                  (push (cond ((<= ?A b ?Z) (+ b 32)) ((< b 128) b) (t ??))
                                        letters))
                                (setq pos (1+ pos)))
                              (concat (nreverse letters)))))))
        (when word
          (let ((next (and (not (and (string= word "") (eq node 'statement)))
                           (tarnctl--step node word))))
            (if (and next (assq next tarnctl--nodes)
                     (not (nth 4 (assq next tarnctl--nodes))))
                (setq node next)
              (setq going nil))))))
    found))

(defun tarnctl--line-bytes (from to)
  "The bytes from FROM to TO as the compiler reads them, each (BYTE . POSITION).
A file with a UTF-8 byte-order mark is read in the PC's character set (code
page 437), any other as its bytes."
  (let* ((base (coding-system-base (or buffer-file-coding-system 'utf-8)))
         (coding (cond ((and (eq base 'utf-8-with-signature) (coding-system-p 'cp437)) 'cp437)
                       ((memq base '(undecided prefer-utf-8)) 'utf-8)
                       (t base)))
         (text (buffer-substring-no-properties from to))
         (bytes nil))
    (if (string-match-p "\\`[[:ascii:]]*\\'" text)
        (dotimes (i (length text)) (push (cons (aref text i) (+ from i)) bytes))
      (save-excursion
        (goto-char from)
        (while (< (point) to)
          (let ((start (point)))
            (forward-char 1)
            (let ((encoded (encode-coding-string (buffer-substring-no-properties start (point))
                                                 coding t)))
              (dotimes (i (length encoded)) (push (cons (aref encoded i) start) bytes)))))))
    (nreverse bytes)))

(defun tarnctl--piece-end (bytes)
  "BYTES up to the first control character but the TAB, read as a blank."
  (let ((kept nil))
    (while (and bytes (let ((b (caar bytes))) (or (>= b 32) (= b 9))))
      (push (if (= (caar bytes) 9) (cons 32 (cdar bytes)) (car bytes)) kept)
      (setq bytes (cdr bytes)))
    (vconcat (nreverse kept))))

(defun tarnctl--comment-position ()
  "The position of the character that settles the comment character, or nil.
A line is read in pieces of 126 bytes, each a statement of its own; a Ctrl-Z
ends the file."
  (save-excursion
    (goto-char (point-min))
    (catch 'found
      (while (not (eobp))
        ;; A line of letters, digits and blanks alone gives none: it is passed over at once.
        (unless (looking-at-p "[^[:punct:][:nonascii:]\n\C-z]*$")
          (let* ((bytes (cl-remove ?\r (tarnctl--line-bytes (point) (line-end-position))
                                   :key #'car))
                 (end (cl-position ?\C-z bytes :key #'car)))
            (when end (setq bytes (cl-subseq bytes 0 end)))
            (while bytes
              (let* ((piece (tarnctl--piece-end (cl-subseq bytes 0 (min 126 (length bytes)))))
                     (index (tarnctl--piece-comment piece)))
                (when index (throw 'found (cdr (aref piece index))))
                (setq bytes (nthcdr 126 bytes))))
            (when end (throw 'found nil))))
        (forward-line 1))
      nil)))

(defvar-local tarnctl-comment-line nil
  "The line that gave the comment character, or nil while there is none.")

(defun tarnctl-update-comment-character (&optional from _to _length)
  "Make the comment commands write the file's own comment character.
As an entry of `after-change-functions', it is looked for again after a change
at FROM before the line that gave it, or anywhere while there is none."
  (when (or (null tarnctl-comment-line) (null from)
            (<= (line-number-at-pos from) tarnctl-comment-line))
    (let* ((place (tarnctl--comment-position))
           (char (if place (char-after place) ?\;)))
      (setq tarnctl-comment-line (and place (line-number-at-pos place)))
      (setq-local comment-start (concat (string char) " "))
      (setq-local comment-start-skip (concat (regexp-quote (string char)) "+\\s-*")))))

;;;###autoload
(define-derived-mode tarnctl-mode prog-mode "TarnCtl"
  "Major mode for the control files of the Tarn host.
The comment commands (\\[comment-dwim], \\[comment-region]) write the file's
own comment character, found as the compiler finds it; while the file has
none, `;', which the first comment line then settles."
  (setq-local comment-end "")
  (setq-local comment-use-syntax nil)
  (tarnctl-update-comment-character)
  (add-hook 'after-change-functions #'tarnctl-update-comment-character nil t))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.[Cc][Tt][Ll]\\'" . tarnctl-mode))

(defun tarnctl--lsp-contact (&optional _interactive)
  "The command of the language server, as `tarnctl-lsp-command' holds it now."
  tarnctl-lsp-command)

(defvar eglot-server-programs)
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(tarnctl-mode . tarnctl--lsp-contact)))

(provide 'tarnctl)
;;; tarnctl.el ends here
