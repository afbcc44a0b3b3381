// The sections of the chart: one printer for each, in the order in which the chart shows them,
// and the class table that closes it.
#pragma once

#include <array>
#include <cstdint>

namespace tarn {

using SectionPrinter = void (*)();

void print_log_section();
void print_machinery_section();
void print_adventure_section();
void print_torpedo_section();
void print_database_section();
void print_matrix_section();
void print_echomail_section();
void print_connection_section();
void print_editor_section();
void print_help_section();
void print_external_section();
void print_other_section();

/// The names of the message attributes set in `attributes`, or "Nothing", and a line end.
void print_attribute_list(std::uint16_t attributes);

/// The access classes in use, under their column headings.
void print_class_table();

/// The sections of the first page, after the control-file lines.
inline constexpr std::array<SectionPrinter, 5> first_page_sections{
    print_log_section,     print_machinery_section, print_adventure_section,
    print_torpedo_section, print_database_section,
};

/// The sections of the second page.
inline constexpr std::array<SectionPrinter, 7> second_page_sections{
    print_matrix_section, print_echomail_section, print_connection_section, print_editor_section,
    print_help_section,   print_external_section, print_other_section,
};

}  // namespace tarn
