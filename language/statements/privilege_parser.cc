// The words of the privilege levels, in the order in which they are tried.
#include "language/statements/privilege_parser.h"

#include "common/parameter_record.h"
#include "language/reader.h"

namespace tarn {

// "privel" and "privil" both give Privil, so privilege is accepted in either spelling.
constexpr KeywordTable<std::int16_t, 10> privilege_words{
    "privilege level",
    {{
        {"twit", "twit", 4, LEVEL_TWIT},
        {"disgrace", "disgra", 6, LEVEL_DISGRACE},
        {"normal", "normal", 6, LEVEL_NORMAL},
        {"privelege", "privel", 6, LEVEL_PRIVIL},
        {"extra", "extra", 5, LEVEL_EXTRA},
        {"asstsysop", "asstsy", 6, LEVEL_ASSTSYSOP},
        {"sysop", "sysop", 5, LEVEL_SYSOP},
        {"hidden", "hidde", 5, LEVEL_HIDDEN},
        {"private", "privat", 6, PRE_REGISTER_LEVEL},
        {"privilege", "privil", 6, LEVEL_PRIVIL},
    }},
    Fault::unknown_privilege_level,
    FaultDetail::word,
};

std::int16_t parse_privilege(Compilation& c) { return expect_keyword(c, privilege_words); }

}  // namespace tarn
