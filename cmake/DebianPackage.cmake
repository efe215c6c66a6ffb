# The Debian package, made by `cpack -G DEB` in a Release build
# (scripts/package.sh): the program with its desktop entry, metainfo and icons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME charcount)
set(CPACK_PACKAGE_VENDOR "charcount developers")
# The project has no public address yet; .invalid is reserved for exactly that.
set(CPACK_PACKAGE_CONTACT "charcount developers <developers@charcount.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count how many times a character occurs in a text")
set(CPACK_PACKAGE_DESCRIPTION
    "Подсчёт символов (Charcount) is a one-window desktop utility with a Russian
interface: load a text file or type a text, type one character, press
«Подсчитать», and the window shows how many characters of the text equal it.
Text is read as Windows-1251, one byte a character, with CR LF line breaks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the program's links; Qt's Russian catalogue, which
# the program loads at start, is linked by nothing and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
include(CPack)
