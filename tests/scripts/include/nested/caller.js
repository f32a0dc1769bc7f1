// from-include-path.js lies beside this file and in an include-path directory: the include path wins.
Script.include("from-include-path.js");
