" Vim compiler file
" Compiler:	TarnCtl --check, the check of a Tarn control file
"
" :compiler tarnctl, then :make checks the control file of the current buffer and fills the
" quickfix list with its errors, warnings and notes. The check writes no parameter file.
"
" The check is run by TarnCtl on PATH, or by the program that b:tarnctl_program or
" g:tarnctl_program names, such as that of a build:
"   let g:tarnctl_program = '~/tarn/build/example/TarnCtl'
" before :compiler tarnctl.

if exists('current_compiler')
  finish
endif
let current_compiler = 'tarnctl'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

let s:program = get(b:, 'tarnctl_program', get(g:, 'tarnctl_program', 'TarnCtl'))
if s:program =~# '^\~'
  let s:program = expand(s:program)
endif
execute 'CompilerSet makeprg=' . escape(shellescape(s:program) . ' --check %:S', ' \|"')
unlet s:program

" FILE:LINE:COLUMN: error|warning|note: TEXT, and FILE: error: REASON for a file that cannot be
" read.
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%f:%l:%c:\ %tote:\ %m,
      \%f:\ %trror:\ %m

let &cpo = s:cpo_save
unlet s:cpo_save
