/*
 * PARSER.C -- a recursive-descent parser for the calculator's expressions.
 *
 *	expr   := term { ("+" | "-") term }
 *	term   := factor { ("*" | "/" | "%") factor }
 *	factor := NUMBER | NAME | "(" expr ")" | "-" factor | "+" factor
 *
 * The lexer (LEXER.C) hands us one token at a time; we build no tree but
 * evaluate as we go, in 64-bit integers.  Errors stop the parse at once and
 * leave a message and the column in the parser record.
 */

#include <stdio.h>
#include <string.h>
#include "parser.h"
#include "lexer.h"

static const char *const error_text[] = { "no error", "unexpected end of the expression", "a closing parenthesis is missing", "a number or a name was expected here", "division by zero", "the value does not fit in 64 bits", "this name has no value", "the parentheses nest too deeply", "text is left over after the expression" };

static long long parse_expr(struct parser *p);

/* Record the first error only: later ones are consequences of it. */
static void fail_at(struct parser *p, int code)
{
	if (p->error == PE_NONE) {
		p->error = code;
		p->error_column = p->tok.column;
	}
}

const char *parser_message(int code)
{
	if (code < 0 || code >= (int)(sizeof error_text / sizeof error_text[0]))
		return "unknown error";
	return error_text[code];
}

static long long parse_factor(struct parser *p)
{
	long long value = 0;

again:
	if (p->error != PE_NONE)
		return 0;
	switch (p->tok.kind) {
	case TK_PLUS:		/* a unary plus changes nothing: drop it */
		lex_next(&p->lex, &p->tok);
		goto again;
	case TK_NUMBER:
		value = p->tok.value;
		lex_next(&p->lex, &p->tok);
		break;
	case TK_NAME:
		if (!lookup_name(p->tok.text, &value))
			fail_at(p, PE_NO_VALUE);
		lex_next(&p->lex, &p->tok);
		break;
	case TK_MINUS:
		lex_next(&p->lex, &p->tok);
		value = -parse_factor(p);
		break;
	case TK_LPAREN:
		if (++p->depth > MAX_DEPTH) {
			fail_at(p, PE_TOO_DEEP);
			return 0;
		}
		lex_next(&p->lex, &p->tok);
		value = parse_expr(p);
		if (p->tok.kind != TK_RPAREN)
			fail_at(p, PE_NO_CLOSE);
		else
			lex_next(&p->lex, &p->tok);
		p->depth--;
		break;
	case TK_END:
		fail_at(p, PE_EARLY_END);
		break;
	default:
		fail_at(p, PE_NO_OPERAND);
		break;
	}
	return value;
}

static long long parse_term(struct parser *p)
{
	long long value = parse_factor(p);

	while (p->tok.kind == TK_STAR || p->tok.kind == TK_SLASH || p->tok.kind == TK_PERCENT) {
		int op = p->tok.kind;
		long long right;

		lex_next(&p->lex, &p->tok);
		right = parse_factor(p);
		if (p->error != PE_NONE)
			return 0;
		if (op == TK_STAR) {
			value *= right;
			continue;
		}
		if (right == 0) {
			fail_at(p, PE_DIVIDE);
			return 0;
		}
		value = op == TK_SLASH ? value / right : value % right;
	}
	return value;
}

static long long parse_expr(struct parser *p)
{
	long long value = parse_term(p);

	for (;;) {
		int op = p->tok.kind;

		if (op != TK_PLUS && op != TK_MINUS)
			break;
		lex_next(&p->lex, &p->tok);
		if (op == TK_PLUS)
			value += parse_term(p);
		else
			value -= parse_term(p);
	}
	return value;
}

/*
 * Evaluate one line.  Returns 0 and stores the value, or returns the
 * error code; parser_message() turns it into text for the user.
 */
int parse_line(const char *line, long long *result)
{
	struct parser p;
	int tries = 0;

	memset(&p, 0, sizeof p);
	lex_start(&p.lex, line, strlen(line));
	do {
		lex_next(&p.lex, &p.tok);
	} while (p.tok.kind == TK_BLANK && ++tries < LINE_MAX);

	*result = parse_expr(&p);
	if (p.error == PE_NONE && p.tok.kind != TK_END)
		fail_at(&p, PE_LEFT_OVER);
	return p.error;
}
