" Vim syntax file
" Language:	Tarn control file (Bbs.Ctl), the text that TarnCtl compiles into Bbs.Prm
"
" The words are the compiler's, tried in its order, in any case, and only the letters that count
" are compared: "verbo" selects verbose, so "Verbosity" is the verbose statement too. Each
" statement is followed word by word as the compiler reads it, so that a level name, a number, a
" file name or a stored text is shown where the compiler takes one. The comment character is
" found as the compiler finds it: the first punctuation character that begins a line, or a word
" that a statement reads. A line longer than 126 characters is shown in the pieces of 126 that
" the compiler reads, each a statement of its own.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syn case ignore

" A row of a table: the full word, the letters compared, how many characters are compared (the end
" of the word counting as one, so that a number above the letters asks for the word itself), and
" what the compiler reads after the word: another table, or one of
"   end     nothing more: the rest of the line is never read;
"   number  the first digits of the rest of the line, wherever they stand;
"   text    the rest of the line, stored as written;
"   name    a file or folder name, up to the first blank.
function! s:Then(rows, next) abort
  return map(deepcopy(a:rows), {_, row -> row + [a:next]})
endfunction

let s:levels = [
      \ ['twit', 'twit', 4], ['disgrace', 'disgra', 6], ['normal', 'normal', 6],
      \ ['privelege', 'privel', 6], ['extra', 'extra', 5], ['asstsysop', 'asstsy', 6],
      \ ['sysop', 'sysop', 5], ['hidden', 'hidde', 5], ['private', 'privat', 6],
      \ ['privilege', 'privil', 6]]

" The attribute words that are tried after "file" when it is not followed by one of its own.
let s:attributes = [['kill', 'kill', 4], ['audit', 'audit', 6], ['receipt', 'receipt', 6]]

" The tables, each where the compiler reads it. `role` is how its words are shown; `raw` marks the
" one table that is compared with the text as written rather than with a lower-cased word;
" `other` is what any other word is taken for where the compiler does not refuse it (a pattern,
" its role and what follows); `empty` is what follows when no word stands there at all.
let s:nodes = {}
let s:nodes.statement = {'role': 'Statement', 'rows': [
      \ ['modem', 'modem', 5, 'modem'],
      \ ['logon', 'logon', 5, 'logon'],
      \ ['verbose', 'verbo', 5, 'end'],
      \ ['trace', 'trace', 5, 'end'],
      \ ['terse', 'terse', 5, 'end'],
      \ ['graphics', 'graph', 5, 'number'],
      \ ['baud', 'baud', 4, 'number'],
      \ ['minimum', 'minim', 5, 'number'],
      \ ['keyboard', 'keybo', 5, 'end'],
      \ ['snoop', 'snoop', 5, 'end'],
      \ ['uses', 'uses', 4, 'file_kind'],
      \ ['file', 'file', 4, 'file_kind'],
      \ ['path', 'path', 4, 'file_kind'],
      \ ['show', 'show', 4, 'show'],
      \ ['define', 'defin', 5, 'define_level'],
      \ ['log', 'log', 3, 'text'],
      \ ['doubledos', 'doubl', 5, 'end'],
      \ ['exit', 'exit', 4, 'number'],
      \ ['outside', 'outsi', 5, 'method'],
      \ ['zero', 'zero', 4, 'method'],
      \ ['sysop', 'sysop', 5, 'text'],
      \ ['date', 'date', 4, 'date_style'],
      \ ['matrix', 'matrix', 6, 'matrix'],
      \ ['echo', 'echo', 4, 'echo'],
      \ ['kill', 'kill', 4, 'kill'],
      \ ['extern', 'extern', 6, 'protocol']]}
let s:nodes.modem = {'role': 'Keyword', 'rows': [
      \ ['init', 'init', 4, 'text'],
      \ ['com1', 'com1', 4, 'end'],
      \ ['com2', 'com2', 4, 'end'],
      \ ['dtr', 'dtr', 3, 'end'],
      \ ['offhook', 'offhook', 7, 'end']]}
let s:nodes.method = {'role': 'Keyword', 'rows': s:Then([
      \ ['exit', 'exit', 4], ['chain', 'chain', 5], ['dos', 'dos', 3], ['run', 'run', 3]],
      \ 'text')}
let s:nodes.date_style = {'role': 'Keyword', 'raw': 1, 'rows': s:Then([
      \ ['yymmdd', 'yymmdd', 6], ['mm/dd/yy', 'mm/dd/yy', 8], ['mm-dd-yy', 'mm-dd-yy', 8],
      \ ['dd mmm yyyy', 'dd mmm yyyy', 11], ['dd mmm yy', 'dd mmm yy', 9],
      \ ['none', 'none', 4]], 'end')}
let s:nodes.logon = {'role': 'Keyword', 'rows': [
      \ ['questionnaire', 'quest', 5, 'end'],
      \ ['pre-register', 'pre', 3, 'end'],
      \ ['level', 'level', 5, 'logon_level']]}
let s:nodes.logon_level = {'role': 'Level', 'rows': s:Then(s:levels, 'end')}
let s:nodes.file_kind = {'role': 'Keyword', 'rows': s:Then([
      \ ['welcome', 'welcome', 7], ['bulletin', 'bulletin', 8], ['editorial', 'editoria', 8],
      \ ['edtorial', 'edtorial', 8], ['questionnaire', 'question', 8],
      \ ['answers', 'answer', 6], ['newuser1', 'newuser1', 8], ['newuser2', 'newuser2', 8],
      \ ['application', 'applic', 6], ['appanswers', 'appansw', 7], ['schedule', 'sched', 5],
      \ ['password', 'password', 8], ['rookie', 'rookie', 6], ['logo', 'logo', 4],
      \ ['system', 'system', 6], ['netinfo', 'netinfo', 7], ['fpath', 'fpath', 5],
      \ ['edit', 'edit', 4], ['replace', 'replac', 6], ['inquire', 'inquir', 6],
      \ ['locate', 'locate', 6], ['contents', 'conten', 6], ['daylimit', 'daylim', 6],
      \ ['outside', 'outsid', 6], ['return', 'return', 6], ['timewarn', 'timewa', 6],
      \ ['quote', 'quote', 5], ['tooslow', 'tooslow', 7], ['xferbaud', 'xferbaud', 8],
      \ ['msgarea', 'msgarea', 8], ['filearea', 'filearea', 8], ['byebye', 'byebye', 6]],
      \ 'name')}
let s:nodes.protocol = {'role': 'Keyword', 'rows': s:Then([
      \ ['kermit', 'kermit', 6], ['wxmodem', 'wxmode', 6], ['zmodem', 'zmodem', 6]], 'text')}
let s:nodes.show = {'role': 'Keyword', 'rows': [['areas', 'area', 4, 'end']],
      \ 'other': ['\w\+', 'Word', 'end'], 'empty': 'end'}
let s:nodes.define_level = {'role': 'Level', 'rows': s:Then(s:levels, 'define_item')}
let s:nodes.define_item = {'role': 'Keyword', 'rows': [
      \ ['time', 'time', 4, 'number'],
      \ ['cume', 'cume', 4, 'number'],
      \ ['logon', 'logon', 5, 'logon_rate'],
      \ ['file', 'file', 4, 'define_file']]}
" After "logon" one word is passed over, whatever it is, and then the rate is read.
let s:nodes.logon_rate = {'role': 'Keyword', 'rows': [],
      \ 'other': ['\w\+', 'Word', 'number']}
let s:nodes.define_file = {'role': 'Keyword', 'rows': s:Then([
      \ ['baud', 'baud', 4], ['limit', 'limit', 5]], 'number')}
let s:nodes.matrix = {'role': 'Keyword', 'rows': [
      \ ['refuse', 'refuse', 6, 'refuse'],
      \ ['after', 'after', 5, 'mail_kind'],
      \ ['ask', 'ask', 3, 'attribute'],
      \ ['assume', 'assume', 6, 'attribute'],
      \ ['extract', 'extract', 7, 'end'],
      \ ['toss', 'toss', 4, 'end'],
      \ ['kludge', 'kludge', 6, 'kludge_level']]}
let s:nodes.refuse = {'role': 'Keyword', 'rows': [['crash', 'crash', 5, 'end']]}
let s:nodes.mail_kind = {'role': 'Keyword', 'rows': s:Then([
      \ ['crash', 'crash', 5], ['arcmail', 'arcmail', 7]], 'exit_word')}
let s:nodes.exit_word = {'role': 'Keyword', 'rows': [['exit', 'exit', 4, 'exit_value']]}
" The exit value is the word after "exit", read for its leading digits.
let s:nodes.exit_value = {'role': 'Keyword', 'rows': [],
      \ 'other': ['[0-9]\+\w\@!', 'Number', 'end']}
let s:nodes.attribute = {'role': 'Keyword', 'rows':
      \ s:Then([['priv', 'priv', 4], ['crash', 'crash', 5]], 'end')
      \ + [['file', 'file', 6, 'file_attribute']]
      \ + s:Then(s:attributes, 'end')}
let s:nodes.file_attribute = {'role': 'Keyword', 'rows': s:Then([
      \ ['attach', 'attach', 6], ['request', 'request', 7], ['update', 'update', 6]]
      \ + s:attributes, 'end')}
let s:nodes.kludge_level = {'role': 'Level', 'rows': s:Then(s:levels, 'end')}
let s:nodes.echo = {'role': 'Keyword', 'rows': [['seenby', 'seenby', 6, 'echo_level']]}
let s:nodes.echo_level = {'role': 'Level', 'rows': s:Then(s:levels, 'end')}
let s:nodes.kill = {'role': 'Keyword', 'rows': s:Then([
      \ ['always', 'alway', 5], ['ask', 'ask', 3], ['never', 'never', 5]], 'end')}

" ---------------------------------------------------------------------------------------------
" The pieces of a line: the compiler reads a line in pieces of 126 characters of the PC's
" character set (its bytes), and each piece is a statement of its own. Every item lies in one
" piece, a region that ends where the next begins.

" Whether the buffer holds the bytes of the file as they are, rather than characters read from
" them one byte each (a file with a UTF-8 byte-order mark, read as code page 437, or a file read
" in an encoding of its own, such as latin1).
function! s:HoldsFileBytes() abort
  return !(&bomb && &fileencoding =~? '^utf-\=8$')
        \ && (&fileencoding ==# '' || &fileencoding ==# &encoding)
endfunction

" Where the pieces after the first begin in the buffer's lines, as a pattern of their lines and
" columns. A piece is 126 bytes of what the compiler reads: 126 characters of the buffer when each
" stands for a byte, 126 bytes when the buffer holds the file's bytes. Without a long line, a
" pattern that matches nowhere (line 0).
function! s:PieceBoundary() abort
  let places = []
  let per_byte = s:HoldsFileBytes()
  for lnum in range(1, line('$'))
    let text = getline(lnum)
    if strlen(text) <= 126
      continue
    endif
    for start in range(126, (per_byte ? strlen(text) : strchars(text)) - 1, 126)
      let column = per_byte ? start + 1 : byteidxcomp(text, start) + 1
      call add(places, '\%' . lnum . 'l\%' . column . 'c')
    endfor
  endfor
  return empty(places) ? '\%0l' : '\%(' . join(places, '\|') . '\)'
endfunction

" The end of a word: no letter, digit or underscore follows it in its piece.
function! s:WordEnd() abort
  return '\%(\%(' . s:boundary . '\)\@!\w\)\@!'
endfunction

" ---------------------------------------------------------------------------------------------
" The syntax items, made from the tables.

" The pattern of the words that a row selects. The letters that count must lie in one piece: no
" piece begins after the first of them, which is looked for behind them (a character takes at most
" four bytes), so only where they match. A word that goes on into the next piece ends with its own.
function! s:RowPattern(row, raw) abort
  let [prefix, length] = a:row[1 : 2]
  let exact = length > strlen(prefix)
  let counted = exact ? prefix : strpart(prefix, 0, length)
  let letters = escape(counted, '\/.*$^~[]')
  let letter_count = strchars(counted)
  let in_one_piece = letter_count < 2 ? ''
        \ : '\%(' . s:boundary . '.\{1,' . (letter_count - 1) . '}\)\@' . (4 * letter_count) . '<!'
  if a:raw
    return '\C' . letters . in_one_piece . (exact ? '\%($\|' . s:boundary . '\)' : '')
  endif
  return letters . in_one_piece . (exact ? s:WordEnd() : '\w*')
endfunction

function! s:RowGroup(node, index) abort
  return 'tarnctl' . s:nodes[a:node].role . '_' . a:node . '_' . a:index
endfunction

function! s:OtherGroup(node) abort
  return 'tarnctl' . s:nodes[a:node].other[1] . '_' . a:node . '_other'
endfunction

" The groups that may stand where the compiler goes on with `step`.
function! s:NextGroups(step) abort
  if !has_key(s:nodes, a:step)
    return {'end': ['tarnctlCommentAfter'], 'text': ['tarnctlText'], 'name': ['tarnctlName'],
          \ 'number': ['tarnctlNumber', 'tarnctlBeforeNumber']}[a:step]
  endif
  let node = s:nodes[a:step]
  let groups = map(range(len(node.rows)), {i -> s:RowGroup(a:step, i)})
  if has_key(node, 'other')
    call add(groups, s:OtherGroup(a:step))
  endif
  if has_key(node, 'empty')
    let groups += s:NextGroups(node.empty)
  endif
  return groups
endfunction

" Every item is contained: the statement words and the comment lines follow the blanks that begin
" a piece, the rest follow them, and a piece keeps its end, so that nothing goes on into the next.
" The patterns of the words use the backtracking engine (\%#=1), which tries a look-around only
" where a match gets to it: the automaton engine was some ten times slower with them.
function! s:Define(group, pattern, next) abort
  execute 'syn match' a:group '/\%#=1' . a:pattern . '/ contained'
        \ 'nextgroup=' . join(s:NextGroups(a:next), ',') 'skipwhite'
  execute 'hi def link' a:group matchstr(a:group, '^tarnctl\a\+')
endfunction

" Each row selects only the words that no earlier row of its table takes.
function! s:DefineNode(name) abort
  let node = s:nodes[a:name]
  let raw = get(node, 'raw', 0)
  let earlier = []
  for index in range(len(node.rows))
    let row = node.rows[index]
    let pattern = s:RowPattern(row, raw)
    let unclaimed = empty(earlier) ? '' : '\%(' . join(earlier, '\|') . '\)\@!'
    call s:Define(s:RowGroup(a:name, index), unclaimed . pattern, row[3])
    call add(earlier, pattern)
  endfor
  if has_key(node, 'other')
    let [pattern, role, next] = node.other
    let unclaimed = empty(earlier) ? '' : '\%(' . join(earlier, '\|') . '\)\@!'
    let pattern = substitute(pattern, '\V\\w\\@!', escape(s:WordEnd(), '\'), 'g')
    call s:Define(s:OtherGroup(a:name), unclaimed . pattern, next)
  endif
endfunction

" The items of the words, names, numbers and texts, and the pieces.
function! s:DefineStatements() abort
  for name in keys(s:nodes)
    call s:DefineNode(name)
  endfor
  " Stored as written (or in capitals), blanks and any comment character included.
  syn match tarnctlText /\S.*/ contained
  " A file name ends at its first blank; a comment character written right after it is part of it.
  syn match tarnctlName /\S\+/ contained nextgroup=tarnctlCommentAfter skipwhite
  " A statement that reads a number passes over everything before the first digit.
  syn match tarnctlBeforeNumber /[^0-9 \t][^0-9]*/ contained nextgroup=tarnctlNumber
  syn match tarnctlNumber /[0-9]\+/ contained nextgroup=tarnctlCommentAfter skipwhite
  " The start of a piece is looked for at every column, so it is one item, before all the rows.
  execute 'syn region tarnctlPiece start=/\%(^\|' . s:boundary . '\)/'
        \ 'end=/.\zs' . s:boundary . '\|$/ keepend contains=tarnctlPieceStart'
  execute 'syn match tarnctlPieceStart /\%(^\|' . s:boundary . '\)\s*/ contained nextgroup='
        \ . join(s:NextGroups('statement') + ['tarnctlComment', 'tarnctlError'], ',')
endfunction

" ---------------------------------------------------------------------------------------------
" The comment character, found as the compiler finds it.

" The class of a byte as the compiler reads it: a byte from 128 up has the class of the byte 128
" below it.
function! s:Class(byte) abort
  let c = a:byte % 128
  if c == 32 || (c >= 9 && c <= 13)
    return 'white'
  elseif c < 32 || c == 127
    return 'control'
  elseif (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122)
    return 'alnum'
  endif
  return 'punct'
endfunction

function! s:IsWordByte(byte) abort
  return a:byte == 95 || s:Class(a:byte) ==# 'alnum'
endfunction

" The bytes of a line as the compiler reads them, or v:null when the compiler stops there: a file
" that begins with a UTF-8 byte-order mark is read as code page 437, any other as its bytes.
function! s:FileBytes(text) abort
  let target = ''
  if &bomb && &fileencoding =~? '^utf-\=8$'
    let target = 'cp437'
  elseif &fileencoding !=# '' && &fileencoding !=# &encoding
    let target = &fileencoding
  endif
  let bytes = target ==# '' ? a:text : iconv(a:text, &encoding, target)
  return a:text !=# '' && bytes ==# '' ? v:null : bytes
endfunction

" The next word of a piece as the compiler reads it while it knows no comment character:
" [what, word or byte, position after it]; `what` is 'word', 'none' (the end of the piece),
" 'comment' (a punctuation character, which becomes the comment character) or 'fault'.
function! s:NextWord(bytes, pos) abort
  let pos = a:pos
  while pos < len(a:bytes) && s:Class(a:bytes[pos]) ==# 'white'
    let pos += 1
  endwhile
  if pos >= len(a:bytes)
    return ['none', '', pos]
  elseif s:Class(a:bytes[pos]) ==# 'punct'
    return ['comment', a:bytes[pos], pos]
  elseif !s:IsWordByte(a:bytes[pos])
    return ['fault', '', pos]
  endif
  let word = ''
  while pos < len(a:bytes) && s:IsWordByte(a:bytes[pos])
    let byte = a:bytes[pos]
    " A byte from 128 up matches no letter of a table.
    let word .= byte >= 65 && byte <= 90 ? nr2char(byte + 32) : byte < 128 ? nr2char(byte) : '?'
    let pos += 1
  endwhile
  return ['word', word, pos]
endfunction

" Whether the compiler's comparison of a word with a row's letters succeeds.
function! s:Matches(word, prefix, length) abort
  for i in range(a:length)
    let w = strpart(a:word, i, 1)
    if w !=# strpart(a:prefix, i, 1)
      return 0
    elseif w ==# ''
      return 1
    endif
  endfor
  return 1
endfunction

" What the compiler reads after `word` at `node`; '' when it refuses the word.
function! s:Step(node, word) abort
  for row in s:nodes[a:node].rows
    if s:Matches(a:word, row[1], row[2])
      return row[3]
    endif
  endfor
  if has_key(s:nodes[a:node], 'other') && a:word !=# ''
    return s:nodes[a:node].other[2]
  endif
  return a:word ==# '' ? get(s:nodes[a:node], 'empty', '') : ''
endfunction

" The comment character that one piece of a line gives, or -1: the statement is followed word by
" word as far as the compiler reads words.
function! s:CommentCharOfPiece(piece) abort
  let bytes = []
  for byte in map(range(strlen(a:piece)), {i -> char2nr(a:piece[i])})
    if byte < 32 && byte != 9
      break
    endif
    call add(bytes, byte == 9 ? 32 : byte)
  endfor
  let [what, word, pos] = s:NextWord(bytes, 0)
  let node = 'statement'
  while what ==# 'word' || (what ==# 'none' && node !=# 'statement')
    let step = s:Step(node, word)
    if !has_key(s:nodes, step) || get(s:nodes[step], 'raw', 0)
      return -1
    endif
    let node = step
    let [what, word, pos] = s:NextWord(bytes, pos)
  endwhile
  return what ==# 'comment' ? word : -1
endfunction

" The comment character of the buffer as a byte of the file and the line that gives it, or -1 and
" 0 while it has none. A line is read in pieces of 126 bytes, each a statement of its own; a
" Ctrl-Z ends the file.
function! s:CommentChar() abort
  for lnum in range(1, line('$'))
    let text = s:FileBytes(getline(lnum))
    if text is v:null
      break
    endif
    let text = substitute(text, "\r", '', 'g')
    let end = stridx(text, "\x1a")
    let length = end >= 0 ? end : strlen(text)
    for start in range(0, length - 1, 126)
      let found = s:CommentCharOfPiece(strpart(text, start, min([126, length - start])))
      if found >= 0
        return [found, lnum]
      endif
    endfor
    if end >= 0
      break
    endif
  endfor
  return [-1, 0]
endfunction

" A pattern of the characters of the buffer that stand for the byte in the file.
function! s:CharPattern(byte) abort
  if a:byte < 128
    return '\%d' . a:byte
  endif
  let byte = eval(printf('"\x%02x"', a:byte))
  if &bomb && &fileencoding =~? '^utf-\=8$'
    return '\%d' . char2nr(iconv(byte, 'cp437', &encoding))
  elseif &fileencoding !=# '' && &fileencoding !=# &encoding
    return '\%d' . char2nr(iconv(byte, &fileencoding, &encoding))
  endif
  " A UTF-8 file read as its bytes: the characters whose encoding begins with the byte.
  for [lead, bits, lowest] in [[0xF0, 18, 0x10000], [0xE0, 12, 0x800], [0xC0, 6, 0x80]]
    if a:byte >= lead
      let size = float2nr(pow(2, bits))
      let low = (a:byte - lead) * size
      return printf('[\d%d-\d%d]', max([low, lowest]), low + size - 1)
    endif
  endfor
  return '\%d' . a:byte
endfunction

" Comment lines, a comment after the words that a statement reads, and lines that begin with any
" other punctuation character, which the compiler refuses.
function! s:DefineComments(byte) abort
  for group in ['tarnctlComment', 'tarnctlCommentAfter', 'tarnctlError']
    if hlexists(group)
      execute 'syn clear' group
    endif
  endfor
  let others = filter(range(33, 47) + range(58, 64) + range(91, 96) + range(123, 126),
        \ {_, c -> c != a:byte})
  execute 'syn match tarnctlError /[' . join(map(others, {_, c -> '\d' . c}), '') . '].*/ contained'
  if a:byte >= 0
    let char = s:CharPattern(a:byte)
    execute 'syn match tarnctlComment /' . char . '.*/ contained'
    execute 'syn match tarnctlCommentAfter /' . char . '.*/ contained'
  endif
endfunction

" Every item, for the pieces that begin where `boundary` matches.
function! s:DefineAll(boundary) abort
  syn clear
  syn case ignore
  let b:tarnctl_boundary = a:boundary
  let s:boundary = a:boundary
  call s:DefineStatements()
  let [b:tarnctl_comment_char, b:tarnctl_comment_line] = s:CommentChar()
  call s:DefineComments(b:tarnctl_comment_char)
  let b:current_syntax = 'tarnctl'
endfunction

" After a change: every item is made anew when the pieces of the long lines have moved, the
" comments when the comment character has changed. It is looked for again after a change before
" the line that gave it, or anywhere while there is none.
function! s:Refresh() abort
  if get(b:, 'current_syntax', '') !=# 'tarnctl'
    return
  endif
  let boundary = s:PieceBoundary()
  if boundary !=# b:tarnctl_boundary
    call s:DefineAll(boundary)
    return
  endif
  if b:tarnctl_comment_line > 0 && line("'[") > b:tarnctl_comment_line
    return
  endif
  let [byte, b:tarnctl_comment_line] = s:CommentChar()
  if byte != b:tarnctl_comment_char
    let b:tarnctl_comment_char = byte
    let s:boundary = b:tarnctl_boundary
    call s:DefineComments(byte)
  endif
endfunction

call s:DefineAll(s:PieceBoundary())

" The comment character and the pieces change as the file is edited.
augroup tarnctl_comment_character
  autocmd! * <buffer>
  autocmd TextChanged,InsertLeave <buffer> call <SID>Refresh()
augroup END

hi def link tarnctlStatement Statement
hi def link tarnctlKeyword Type
hi def link tarnctlLevel Constant
hi def link tarnctlNumber Number
hi def link tarnctlText String
hi def link tarnctlName Identifier
hi def link tarnctlComment Comment
hi def link tarnctlCommentAfter tarnctlComment
hi def link tarnctlError Error

let b:current_syntax = 'tarnctl'

let &cpo = s:cpo_save
unlet s:cpo_save
