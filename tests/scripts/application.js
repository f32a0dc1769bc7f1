// The command line through the test host, which passes this file as argument 0 and the lines of
// application.args after it; indexes by the index conversion, and undefined past the last one.
Script.include("include/helpers.js");
Script.requireExtension("Application");

show("getCmdN", Application.getCmdN());
for (var i = 0; i < Application.getCmdN(); i++) {
    show("getCmdS(" + i + ")", "[" + Application.getCmdS(i) + "]");
}
var indexes = [-5, 1 / -Infinity, NaN, -Infinity, 1.9, 4, 5, 4294967296, Infinity, "2", undefined];
for (var i = 0; i < indexes.length; i++) {
    show("getCmdS(" + indexes[i] + ")", "[" + Application.getCmdS(indexes[i]) + "] " + typeof(Application.getCmdS(indexes[i])));
}
show("arguments", listed(Application.arguments, true));
var folder = Application.getPathExecutable();
show("folder is absolute, without a trailing separator", folder.substring(0, 1) == "/" && folder.substring(folder.length - 1) != "/");
show("folder is the host's", folder.substring(folder.length - 6));
show("executable is the folder and the name of argument 0", Application.getExecutable() == folder + "/application.js");
Application.arguments.push("changed");
Script.requireExtension("Application");
show("arguments kept as loaded", Application.arguments.length);
