// Application.arguments: the command line after the program name, as Strings, as it stood
// when the extension was loaded.
(function () {
    Application.arguments = new Array();
    for (var x = 1; x < Application.getCmdN(); x++) {
        Application.arguments[x - 1] = Application.getCmdS(x);
    }
})();
