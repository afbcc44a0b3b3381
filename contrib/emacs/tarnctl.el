;;; tarnctl.el --- Tarn control files, checked as you type by TarnCtl --lsp  -*- lexical-binding: t -*-

;; A major mode for Tarn control files (*.Ctl in any case) and the entry that lets eglot start
;; TarnCtl --lsp for them: M-x eglot in a control file, or (add-hook 'tarnctl-mode-hook
;; #'eglot-ensure).  The check's findings come through flymake, hover through eldoc, completion
;; through completion-at-point, symbols through imenu, and the quick fixes through
;; M-x eglot-code-actions.

;;; Code:

(defgroup tarnctl nil
  "Tarn control files."
  :group 'languages)

(defcustom tarnctl-lsp-command '("TarnCtl" "--lsp")
  "The command that starts the language server of control files."
  :type '(repeat string))

;;;###autoload
(define-derived-mode tarnctl-mode prog-mode "TarnCtl"
  "Major mode for the control files of the Tarn host."
  (setq-local comment-start "; ")
  (setq-local comment-start-skip ";+\\s-*"))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.[Cc][Tt][Ll]\\'" . tarnctl-mode))

(defun tarnctl--lsp-contact (&optional _interactive)
  "The command of the language server, as `tarnctl-lsp-command' holds it now."
  tarnctl-lsp-command)

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(tarnctl-mode . tarnctl--lsp-contact)))

(provide 'tarnctl)
;;; tarnctl.el ends here
