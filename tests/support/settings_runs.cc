// Runs of the settings and diff modes, and the schema check of their JSON.
#include "support/settings_runs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scratch_folder.h"

namespace tarn::test {

// Runs the chart program on parameter files given as bytes and checks the JSON it writes.
// settings_of and diff_of put the bytes into a ScratchFolder, run the program there and return its
// RunResult; the folder goes when they return, so only the status and streams are left.
// line_of_key picks one line from such output, and schema_violations passes documents to a Python
// validator.
RunResult settings_of(const std::string& parameter_file, const std::vector<std::string>& options,
                      const Environment& env) {
  const ScratchFolder folder;
  folder.write("Bbs.Prm", parameter_file);
  std::vector<std::string> args = {"--settings"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("Bbs");
  return run_tarnchart({.args = args, .folder = folder.path(), .env = env});
}

RunResult diff_of(const std::string& old_file, const std::string& new_file,
                  const std::vector<std::string>& options, const Environment& env) {
  const ScratchFolder folder;
  folder.write("Old.Prm", old_file);
  folder.write("New.Prm", new_file);
  std::vector<std::string> args = {"--diff"};
  args.insert(args.end(), options.begin(), options.end());
  // The base names come last, after the options, with the old file first.
  args.insert(args.end(), {"Old", "New"});
  return run_tarnchart({.args = args, .folder = folder.path(), .env = env});
}

std::string line_of_key(const std::string& listing, const std::string& key) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // The " = " belongs to the match, so that the key "Port" does not find a line "Ports = 2". The
    // first match wins.
    if (line.rfind(key + " = ", 0) == 0) return line;
  }
  return "";
}

std::vector<std::string> schema_violations(const std::string& name,
                                           const std::vector<std::string>& documents) {
  const std::string python = TARN_PYTHON3;
  if (python.empty()) {
    ADD_FAILURE() << "python3 with python3-jsonschema is needed to check the JSON: apt-get install "
                     "python3-jsonschema, then configure again";
    // One non-empty text for each document keeps the result's size right for callers that index
    // it, and none passes as valid.
    return std::vector<std::string>(documents.size(), "not checked");
  }
  const ScratchFolder folder;
  // The script prints exactly one line per document, in argument order: line ends inside messages
  // become blanks, and a valid document gives an empty line. That is what lets the lines below be
  // matched to documents by position.
  std::vector<std::string> args = {
      "-c",
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "validator = jsonschema.Draft202012Validator(schema)\n"
      "for path in sys.argv[2:]:\n"
      "    with open(path, 'rb') as f:\n"
      "        document = json.loads(f.read().decode('utf-8'))\n"
      "    errors = [e.message for e in validator.iter_errors(document)]\n"
      "    print(' | '.join(errors).replace('\\n', ' '))\n",
      std::string(TARN_SCHEMA_DIR) + "/" + name + ".schema.json"};
  for (std::size_t i = 0; i < documents.size(); ++i) {
    args.push_back(folder.write("document" + std::to_string(i) + ".json", documents[i]));
  }
  const RunResult run = run_program(python, {.args = args});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> violations;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) violations.push_back(line);
  // Input that is not JSON stops the script with an exception. If that is the second of three
  // documents, one line was printed, and entries two and three get this text rather than looking
  // valid.
  violations.resize(documents.size(), "no answer from the validator");
  return violations;
}

}  // namespace tarn::test
