// Requiring extensions from a script: once only whatever the case, newest first in the list,
// and clear errors for what cannot be loaded.
Script.requireExtension("Console");
Script.requireExtension("CONSOLE");
Script.requireInternalExtension("console");

var list = Script.getExtensionList();
Console.writeLn(list.length + " " + list[0].name + " [" + list[0].fileName + "]");

function failure(action) {
    try {
        action();
        return "nothing thrown";
    } catch (e) {
        return e.message;
    }
}
Console.write(failure(function () { Script.requireExtension("Nothing"); }));
Console.write(failure(function () { Script.requireInternalExtension("Nothing"); }));
Console.writeLn(failure(function () { Script.requireExtension(1); }));
Console.writeLn(Script.getExtensionList().length);
