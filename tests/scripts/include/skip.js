this line is not script and is skipped )(
so is this one }{
skippedResult = "third line ran";
