// What the script tests share: labelled output, lists shown element by element, and the
// message of whatever an action throws.
Script.requireExtension("Console");

function show(label, value) {
    Console.writeLn(label + ": " + value);
}

// "(count) [element] ...", with each element's type when asked; null shows as null.
function listed(list, withTypes) {
    if (list === null) {
        return "null";
    }
    var text = "(" + list.length + ")";
    for (var i = 0; i < list.length; i++) {
        text += " " + (withTypes ? typeof(list[i]) : "") + "[" + list[i] + "]";
    }
    return text;
}

// The message of the error the action throws, without the line feed some messages end in.
function failure(action) {
    try {
        action();
        return "nothing thrown";
    } catch (e) {
        return e.message.replace("\n", "");
    }
}

function compileFailure(text) {
    return failure(function () { Script.execute(text); });
}
