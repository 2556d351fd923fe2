# zmrconv.1 from the text that --help prints (usage.txt), so that the two never differ: its
# first line is the synopsis, the rest the description as it stands. Reads ZMRCONV_USAGE,
# writes ZMRCONV_MAN; ZMRCONV_VERSION goes into the footer. Plain CMake, so that a cross
# build makes the page without running the converter.
file(READ ${ZMRCONV_USAGE} text)
string(REPLACE "\\" "\\e" text "${text}")
string(REPLACE "-" "\\-" text "${text}")
string(REPLACE "\n." "\n\\&." text "${text}")
string(REPLACE "\n'" "\n\\&'" text "${text}")
string(FIND "${text}" "\n" eol)
string(SUBSTRING "${text}" 0 ${eol} synopsis)
math(EXPR eol "${eol} + 1")
string(SUBSTRING "${text}" ${eol} -1 body)
string(REPLACE "Usage: " "" synopsis "${synopsis}")
file(WRITE ${ZMRCONV_MAN}
  ".TH ZMRCONV 1 \"\" \"zmrconv ${ZMRCONV_VERSION}\" \"User Commands\"\n"
  ".SH NAME\nzmrconv \\- converts a game's source assets into the files the kit loads\n"
  ".SH SYNOPSIS\n.B ${synopsis}\n"
  ".SH DESCRIPTION\n.nf\n${body}.fi\n")
