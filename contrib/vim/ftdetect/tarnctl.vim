" Vim filetype detection: Tarn control files, *.Ctl in any case of the extension.
" Vim takes *.ctl for a Visual Basic control; such a file begins with "VERSION", a control file
" does not.
autocmd BufNewFile,BufRead *.[Cc][Tt][Ll]
      \ if getline(1) !~# '^VERSION\s' | set filetype=tarnctl | endif
