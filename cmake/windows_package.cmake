# The Windows programs as a sysop unpacks them: one folder that holds TarnCtl.exe, TarnChart.exe,
# TarnSetup.exe, the README, the licence, the reference of the control language, the JSON Schemas
# of the settings, diff, plan and screens modes and the example, zipped.
install(TARGETS TarnCtl TarnChart TarnSetup RUNTIME DESTINATION .)
install(FILES README.md LICENSE doc/control-language.md doc/tarn-settings.schema.json
        doc/tarn-diff.schema.json doc/tarn-plan.schema.json doc/tarn-screens.schema.json
        DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples PATTERN .gitattributes EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VENDOR "The Tarn project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME tarn-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
