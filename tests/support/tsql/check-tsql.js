// Checks statement texts as SQL Server would receive them. Reads a capture
// (one JSON object per line, {"text": "…"}: each text exactly as the ODBC
// driver received it) and prints one JSON object with the figures and every
// finding:
//   texts, executes     distinct texts, and how many were sent
//   terminated          executes whose text ends in U+0000
//   grammar             distinct texts the ANTLR T-SQL grammar refuses
//                       (a trailing U+0000 removed first, so that it is
//                       counted once, above)
//   plainNonAscii       distinct plain '…' literals with a character
//                       outside ASCII (converted to the database's code
//                       page on the way into an nvarchar column)
//   dateformat          distinct plain date-time literals SQL Server reads
//                       by the login's DATEFORMAT ('2021-06-24 08:05:09',
//                       '06/24/2021'); '20210624 08:05:09' and
//                       '2021-06-24T08:05:09' are read alike by every login.
//                       An N'…' literal is a text for a text column (the
//                       program writes no date-time as N'…'): a time kept
//                       as text, like the station hold's, is no date here.
// Usage: node check-tsql.js CAPTURE   (NODE_PATH names the grammar's
// node_modules)
'use strict';
const fs = require('fs');
const sql = require('antlr4ts-sql');

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
const sent = lines.map((l) => JSON.parse(l).text);
const distinct = [...new Set(sent)];
const tsql = new sql.antlr4tsSQL(sql.SQLDialect.TSQL);

const out = {
  texts: distinct.length,
  executes: sent.length,
  terminated: sent.filter((t) => t.endsWith('\u0000')).length,
  grammar: [],
  plainNonAscii: [],
  dateformat: [],
};
const plainNonAscii = new Set();
const dateformat = new Set();
const dependentDate = /^'(\d{4}-\d{1,2}-\d{1,2}( [\d:.]*)?|\d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}( [\d:.]*)?)'$/;
for (const text of distinct) {
  const body = text.replace(/\u0000+$/, '');
  const errors = [];
  const listener = {
    syntaxError: (recognizer, symbol, line, column, message) => errors.push(`${line}:${column} ${message}`),
  };
  const tokens = tsql.getTokens(body, [listener]);
  const parser = tsql.getParser(tokens, [listener]);
  parser.tsql_file();
  if (errors.length > 0)
    out.grammar.push({ text: body, errors });
  tokens.fill();
  for (const token of tokens.getTokens()) {
    // The lexer reads through a case-changing stream: the literal's own
    // spelling is the text's.
    if (token.type < 0)
      continue;
    const t = body.substring(token.startIndex, token.stopIndex + 1);
    if (!/^N?'/.test(t) || !t.endsWith("'"))
      continue;
    if (t.startsWith("'") && /[^\x00-\x7f]/.test(t))
      plainNonAscii.add(t);
    if (dependentDate.test(t))
      dateformat.add(t);
  }
}
out.plainNonAscii = [...plainNonAscii];
out.dateformat = [...dateformat];
process.stdout.write(JSON.stringify(out, null, 1) + '\n');
