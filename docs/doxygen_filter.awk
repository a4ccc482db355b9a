# Doxygen's input filter for the headers (docs/Doxyfile.in). The headers write their documentation
# as plain // comments right before a declaration; this filter hands doxygen those comments as
# documentation (///), and leaves every other comment plain: one followed by a blank line, an
# #include or other directive, and any comment inside a function body. A comment that stands before
# several declarations at once (overloads, a getter and its setter) documents each of them. Every
# line stays where it is, so that doxygen's line numbers are the header's.

function emit(text) { print text }

# The line without its trailing // comment and without string and character literals, so that the
# braces and keywords left are code.
function code_of(line,    out, i, c, quote, n) {
  out = ""; quote = ""; n = length(line)
  for (i = 1; i <= n; i++) {
    c = substr(line, i, 1)
    if (quote != "") {
      if (c == "\\") { i++; continue }
      if (c == quote) quote = ""
      continue
    }
    if (c == "/" && substr(line, i + 1, 1) == "/") break
    if (c == "\"" || (c == "'" && !(substr(line, i - 1, 1) ~ /[0-9A-Za-z]/))) { quote = c; continue }
    out = out c
  }
  return out
}

# Follows the braces of one line of code: a brace opened by a namespace, class, struct, union, enum
# or extern "C" block is a scope, where declarations stand; any other (a function body, an
# initialiser) is code.
function track(code,    i, c, n) {
  if (code ~ /(^|[^A-Za-z0-9_])(namespace|class|struct|union|enum)([^A-Za-z0-9_]|$)|extern "C"/) head = 1
  n = length(code)
  for (i = 1; i <= n; i++) {
    c = substr(code, i, 1)
    if (c == "{") { depth++; kind[depth] = head ? "scope" : "code"; if (!head) codeDepth++; head = 0 }
    else if (c == "}") { if (kind[depth] == "code") codeDepth--; depth--; }
    else if (c == ";") head = 0
  }
}

function balance(code,    opened, closed) {
  opened = gsub(/{/, "{", code); closed = gsub(/}/, "}", code)
  return opened - closed
}

function trimmed(text) {
  sub(/^[ \t]+/, "", text); sub(/[ \t]+$/, "", text)
  return text
}

function flush_run(    i, text, joined, complete, pending) {
  joined = ""
  for (i = 1; i <= commentLines; i++) {
    text = comment[i]
    sub(/\/\//, "///", text)
    emit(text)
    text = comment[i]
    sub(/^[ \t]*\/\/ ?/, "", text)
    gsub(/\*\//, "* /", text)
    joined = joined (joined == "" ? "" : " ") text
  }
  # Each further declaration of the run (one that starts once the one before it is complete) gets
  # the same documentation, written before it on its own first line.
  complete = 0; pending = 0
  for (i = 1; i <= runLines; i++) {
    text = run[i]
    if (complete) { match(text, /^[ \t]*/); text = substr(text, 1, RLENGTH) "/** " joined " */ " substr(text, RLENGTH + 1) }
    emit(text)
    pending += balance(runCode[i])
    complete = pending == 0 && trimmed(runCode[i]) ~ /[;}]$/
  }
  commentLines = 0; runLines = 0; runBalance = 0; inRun = 0
}

function flush_plain(    i) {
  for (i = 1; i <= commentLines; i++) emit(comment[i])
  commentLines = 0
}

BEGIN { depth = 0; codeDepth = 0; head = 0; commentLines = 0; runLines = 0; inRun = 0 }

{
  line = $0
  isComment = line ~ /^[ \t]*\/\//
  code = isComment ? "" : code_of(line)

  if (inRun) {
    # The run of declarations after a comment ends at a blank line, a comment, an access specifier,
    # a directive, or the brace that closes the scope it stands in.
    if (isComment || line ~ /^[ \t]*$/ || line ~ /^[ \t]*(public|protected|private)[ \t]*:/ || line ~ /^[ \t]*#/ ||
        runBalance + balance(code) < 0) {
      flush_run()
    } else {
      run[++runLines] = line
      runCode[runLines] = code
      runBalance += balance(code)
      track(code)
      next
    }
  }

  if (isComment) {
    if (codeDepth > 0) { emit(line); next }
    comment[++commentLines] = line
    next
  }

  if (commentLines > 0) {
    if (line ~ /^[ \t]*$/ || (line ~ /^[ \t]*#/ && line !~ /^[ \t]*#[ \t]*define/)) {
      flush_plain()
    } else if (line ~ /^[ \t]*#[ \t]*define/) {
      flush_run(); emit(line); next
    } else {
      inRun = 1
      run[++runLines] = line
      runCode[runLines] = code
      runBalance = balance(code)
      track(code)
      next
    }
  }
  emit(line)
  track(code)
}

END {
  if (inRun) flush_run()
  flush_plain()
}
