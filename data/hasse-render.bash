# Bash completion for hasse-render.
_hasse_render() {
    local cur prev words cword
    _init_completion -n = 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    }
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return 0   # only N follows
    done

    local option=$prev value=$cur
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        value=${cur#*=}
    fi
    case $option in
        --display)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$value"))
            return 0 ;;
        --size)
            COMPREPLY=($(compgen -W "617x639" -- "$value"))
            return 0 ;;
        --color)
            COMPREPLY=($(compgen -W "ff0000" -- "$value"))
            return 0 ;;
        --highlight)
            return 0 ;;   # a divisor of N, or two joined by a comma
        --out)
            COMPREPLY=($(compgen -f -X '!*.@(png|svg|pdf|PNG|SVG|PDF)' -- "$value") $(compgen -d -S / -- "$value"))
            compopt -o filenames -o nospace 2>/dev/null
            return 0 ;;
        --trace)
            COMPREPLY=($(compgen -f -- "$value"))
            [[ -z $value || $value == - ]] && COMPREPLY+=(-)
            compopt -o filenames 2>/dev/null
            return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--display --size --color --highlight --out --trace --help --version --" -- "$cur"))
    fi
    return 0
}
complete -F _hasse_render hasse-render
