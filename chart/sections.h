// The sections of the chart: one printer for each, in the order in which the chart shows them,
// and the class table that closes it.
#pragma once

#include <array>
#include <cstdint>

#include "chart/chart.h"

namespace tarn {

/// Prints one section of the chart.
using SectionPrinter = void (*)(Chart& chart);

void print_log_section(Chart& chart);
void print_machinery_section(Chart& chart);
void print_adventure_section(Chart& chart);
void print_torpedo_section(Chart& chart);
void print_database_section(Chart& chart);
void print_matrix_section(Chart& chart);
void print_echomail_section(Chart& chart);
void print_connection_section(Chart& chart);
void print_editor_section(Chart& chart);
void print_help_section(Chart& chart);
void print_external_section(Chart& chart);
void print_other_section(Chart& chart);

/// The names of the message attributes set in `attributes`, or "Nothing", and a line end.
void print_attribute_list(Chart& chart, std::uint16_t attributes);

/// The access classes in use, under their column headings.
void print_class_table(Chart& chart);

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
